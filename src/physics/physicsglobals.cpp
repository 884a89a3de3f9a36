// The physics layer's objects with static storage that need building before
// main. They stand in this one translation unit because C++ orders the
// construction of globals only within a translation unit: the trigger
// report, the test scene's gravity, then the allocator lock. Their
// destruction is registered to run at exit as each one is built.
#include "physics/allocatorlock.h"
#include "physics/physxus.h"
#include "physics/triggerreport.h"

TriggerReport gTriggerReport;
NxVec3 gTestGravity(0.0f, -9.8f, 0.0f);
AllocatorLock gAllocatorLock;
