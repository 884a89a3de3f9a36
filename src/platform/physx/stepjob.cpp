/*
 * Each operation forwards to the single StepWorker. finishIfFree, waitFinished and withdraw test
 * finished() first, so a job that is already idle never reaches the worker's lock.
 */
#include "stepjob.h"

#include "allocatorscope.h"
#include "stepworker.h"

StepJob::StepJob(NxUserAllocator& sdkAllocator, std::function<void()> stepWork)
    : allocator(sdkAllocator), work(std::move(stepWork)) {}

void StepJob::start() { StepWorker::instance().post(*this); }

void StepJob::runHere() { StepWorker::instance().runHere(*this); }

bool StepJob::finishIfFree() { return finished() || StepWorker::instance().finishHere(*this, false); }

void StepJob::waitFinished() {
    if (finished() || StepWorker::instance().finishHere(*this, true)) return;
    StepWorker::instance().waitFor(*this);
}

void StepJob::withdraw() {
    if (finished()) return;
    StepWorker::instance().withdraw(*this);
    // Covers a run the thread had already begun, which withdraw leaves in place.
    StepWorker::instance().waitFor(*this);
}

void StepJob::run() noexcept {
    AllocatorScope scope(&allocator, "the physics step");
    work();
}
