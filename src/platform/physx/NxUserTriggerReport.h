#pragma once
// Callback of trigger events. The scene calls onTrigger inside
// NxScene::fetchResults, on the thread that fetches.
#include "NxEnums.h"

class NxShape;

class NxUserTriggerReport {
public:
    // status: NX_TRIGGER_ON_ENTER, NX_TRIGGER_ON_LEAVE or NX_TRIGGER_ON_STAY.
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) = 0;
    virtual ~NxUserTriggerReport() {}
};
