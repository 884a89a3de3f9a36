#pragma once
// The simulation thread's queue of step jobs, first come first served. Each
// job links to the next itself, so queuing one takes no memory and cannot
// fail: a job is queued exactly while it is marked so. A job is in the queue
// at most once; the queue holds a job of each scene at most, so finding one
// to take out walks a few links.
class StepJob;

class StepQueue {
public:
    bool empty() const { return head == nullptr; }
    void pushBack(StepJob& job);
    // The queue must not be empty.
    StepJob& popFront();
    // Takes the job out wherever it is; a job not in the queue stays out.
    void remove(StepJob& job);

private:
    StepJob* head = nullptr;
    StepJob* tail = nullptr;
};
