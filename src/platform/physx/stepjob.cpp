#include "stepjob.h"

#include "allocatorscope.h"
#include "stepworker.h"

StepJob::StepJob(NxUserAllocator& sdkAllocator, std::function<void()> stepWork)
    : allocator(sdkAllocator), work(std::move(stepWork)) {}

void StepJob::start() { StepWorker::instance().post(*this); }

bool StepJob::finishIfNotBegun() { return finished() || StepWorker::instance().finishHere(*this); }

void StepJob::waitFinished() {
    if (finishIfNotBegun()) return;
    StepWorker::instance().waitFor(*this);
}

void StepJob::run() {
    AllocatorScope scope(&allocator);
    work();
}
