/*
 * Keeps an intrusive singly linked list through each job's nextQueued field. Head and tail
 * pointers make pushBack and popFront constant time; remove walks from the head.
 */
#include "stepqueue.h"

#include "stepjob.h"

void StepQueue::pushBack(StepJob& job) {
    job.nextQueued = nullptr;
    if (tail) tail->nextQueued = &job;
    else head = &job;
    tail = &job;
}

StepJob& StepQueue::popFront() {
    StepJob& job = *head;
    head = job.nextQueued;
    if (!head) tail = nullptr;
    job.nextQueued = nullptr;
    return job;
}

void StepQueue::remove(StepJob& job) {
    StepJob* before = nullptr;
    for (StepJob* at = head; at; before = at, at = at->nextQueued) {
        if (at != &job) continue;
        (before ? before->nextQueued : head) = job.nextQueued;
        if (tail == &job) tail = before;
        job.nextQueued = nullptr;
        return;
    }
}
