#pragma once
// The scene's trigger callback: counts the bodies inside triggers and, when
// the ball "Kugel" enters one, hands the trigger actor's name to the running
// level. One global object serves every scene; it runs inside
// NxScene::fetchResults on the thread that fetches.
#include "NxPhysics.h"

class TriggerReport : public NxUserTriggerReport {
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override;
    ~TriggerReport() override {}
};

extern TriggerReport gTriggerReport;

// Enter events minus leave events over every scene of the process.
extern int gNbTouchedBodies;
