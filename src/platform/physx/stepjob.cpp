#include "stepjob.h"

#include "allocatorscope.h"
#include "stepworker.h"

StepJob::StepJob(NxUserAllocator& sdkAllocator, std::function<void()> stepWork)
    : allocator(sdkAllocator), work(std::move(stepWork)) {}

StepJob::~StepJob() { waitFinished(); }

void StepJob::start() { StepWorker::instance().post(*this); }

bool StepJob::finishIfNotBegun() {
    if (finished()) return true;
    if (!StepWorker::instance().withdraw(*this)) return false;
    run();
    return true;
}

void StepJob::waitFinished() {
    if (finishIfNotBegun()) return;
    StepWorker::instance().waitFor(*this);
}

void StepJob::run() {
    {
        AllocatorScope scope(&allocator);
        work();
    }
    state.store(Idle, std::memory_order_seq_cst);
    StepWorker::instance().jobFinished();
}
