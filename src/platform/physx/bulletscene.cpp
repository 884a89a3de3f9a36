#include "bulletscene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "NxUserTriggerReport.h"
#include "allocatorscope.h"
#include "bulletactor.h"
#include "bulletmaterial.h"
#include "bulletmath.h"
#include "bulletsdk.h"
#include "bulletshape.h"

namespace {

// Bullet keeps pools of contact manifolds and collision algorithms, 4096 of
// each by default: over 4 MB for every scene, and the game keeps the scene
// of every level it has played. A level's dynamic bodies (the ball, a few
// crates) touch a few dozen objects at most; pairs beyond the pools are
// allocated one by one.
const int kManifoldPool = 64;
const int kAlgorithmPool = 64;

btDefaultCollisionConfiguration* makeCollisionConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
    return new btDefaultCollisionConfiguration(info);
}

} // namespace

// Every fixed step the process has taken, for tools that read it from the
// process's memory (scripts/simthread-cost.sh); counted under the turn.
long gPhysicsStepCount = 0;

BulletScene::BulletScene(BulletPhysicsSDK& owner, const NxSceneDesc& desc)
    : sdk(owner), separateThread((desc.flags & NX_SF_SIMULATE_SEPARATE_THREAD) != 0),
      stepJob(owner.getAllocator(), [this] { runSteps(plannedSteps, plannedLength); }),
      triggerReport(desc.userTriggerReport), stepLength(desc.maxTimestep), maxSteps(desc.maxIter),
      method(desc.timeStepMethod) {
    userData = desc.userData;
    collisionConfiguration = makeCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    dynamicsWorld->setGravity(toBullet(desc.gravity));
    // Bodies pushed out of any penetration are moved apart, not sped apart:
    // a ball that lands or rolls over an edge does not pop up.
    dynamicsWorld->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    materials.push_back(new BulletMaterial(*this, 0));
}

// A step still queued is withdrawn: its results would be thrown away.
BulletScene::~BulletScene() {
    stepJob.withdraw();
    for (BulletActor* actor : actors) delete actor;
    for (BulletMaterial* material : materials) delete material;
    delete dynamicsWorld;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete collisionConfiguration;
}

NxPhysicsSDK& BulletScene::getPhysicsSDK() { return sdk; }

NxActor* BulletScene::createActor(const NxActorDesc& desc) {
    if (!desc.isValid()) return nullptr;
    waitForStep();
    AllocatorScope scope(&sdk.getAllocator());
    BulletActor* actor = BulletActor::create(*this, desc);
    if (!actor) return nullptr;
    actors.push_back(actor);
    nxActors.push_back(actor);
    return actor;
}

void BulletScene::releaseActor(NxActor& nxActor) {
    waitForStep();
    auto found = std::find(nxActors.begin(), nxActors.end(), &nxActor);
    if (found == nxActors.end()) return;
    size_t index = found - nxActors.begin();
    BulletActor* actor = actors[index];
    for (BulletShape* shape : actor->shapeList()) triggers.forget(shape, events);
    nxActors.erase(found);
    actors.erase(actors.begin() + index);
    actorsChanged();
    AllocatorScope scope(&sdk.getAllocator());
    delete actor;
}

NxMaterial* BulletScene::getMaterialFromIndex(NxMaterialIndex index) {
    return index < materials.size() ? materials[index] : nullptr;
}

void BulletScene::materialChanged(NxMaterialIndex) {
    waitForStep();
    for (BulletActor* actor : actors) actor->applyMaterial();
}

void BulletScene::setGravity(const NxVec3& gravity) {
    waitForStep();
    dynamicsWorld->setGravity(toBullet(gravity));
}

void BulletScene::getGravity(NxVec3& gravity) { gravity = toNx(dynamicsWorld->getGravity()); }

void BulletScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod timeStepMethod) {
    if (maxTimestep > 0 && std::isfinite(maxTimestep)) stepLength = maxTimestep;
    if (maxIter > 0) maxSteps = maxIter;
    method = timeStepMethod;
}

void BulletScene::getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& timeStepMethod,
                            NxU32* numSubSteps) const {
    maxTimestep = stepLength;
    maxIter = maxSteps;
    timeStepMethod = method;
    if (numSubSteps) *numSubSteps = (NxU32)(carriedTime / stepLength);
}

NxReal BulletScene::skinWidth() const { return sdk.getParameter(NX_SKIN_WIDTH); }

NxReal BulletScene::defaultSleepLinearVelocity() const {
    return std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
}

NxReal BulletScene::defaultSleepAngularVelocity() const {
    return std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
}

// Fixed stepping: whole steps of the carried time, at most maxSteps; the
// part of a step left over is carried, whole steps beyond the limit are
// dropped so that a long stall does not have to be caught up. Times that
// miss a whole number of steps by float rounding only (3.0f / 60 is a hair
// short of three steps of 1.0f / 60) count as that number.
int BulletScene::planSteps(NxReal elapsedTime, NxReal& length) {
    if (!(elapsedTime > 0) || !std::isfinite(elapsedTime)) elapsedTime = 0;
    if (method == NX_TIMESTEP_VARIABLE) {
        length = elapsedTime;
        return elapsedTime > 0 ? 1 : 0;
    }
    length = stepLength;
    carriedTime += elapsedTime;
    const double kRounding = 1e-4;  // of a step
    double wholeSteps = std::floor(carriedTime / stepLength + kRounding);
    carriedTime = std::max(0.0, carriedTime - wholeSteps * stepLength);
    return (int)std::min<double>(wholeSteps, maxSteps);
}

// A frame too short for a whole step posts nothing and wakes nobody: the
// kinematic moves and forces given since wait for the frame that steps.
void BulletScene::simulate(NxReal elapsedTime) {
    if (stepPending) return;
    applyParameters();
    NxReal length = 0;
    int steps = planSteps(elapsedTime, length);
    if (listsStale) refreshLists();
    // Static bodies keep their state through a step.
    for (BulletActor* actor : movingActors) actor->keepShownState();
    stepPending = true;
    if (steps == 0) return;
    plannedSteps = steps;
    plannedLength = length;
    if (separateThread) stepJob.start();
    else stepJob.runHere();
}

// Contacts slower than the bounce threshold do not bounce, so a ball that
// rolls over mesh edges or rests does not hop.
void BulletScene::applyParameters() {
    btContactSolverInfo& solverInfo = dynamicsWorld->getSolverInfo();
    solverInfo.m_restitutionVelocityThreshold = std::fabs(sdk.getParameter(NX_BOUNCE_THRESHOLD));
    maxAngularVelocity = sdk.getParameter(NX_MAX_ANGULAR_VELOCITY);
}

void BulletScene::runSteps(int steps, NxReal length) {
    for (BulletActor* actor : movingActors) actor->beginMove(steps);
    for (int step = 1; step <= steps; ++step) {
        for (BulletActor* actor : movingActors) {
            actor->applyMoveStep(step, steps);
            if (step == 1) actor->applyPendingForces();
        }
        dynamicsWorld->stepSimulation(length, 0, length);
        for (BulletActor* actor : movingActors) actor->limitAngularVelocity(maxAngularVelocity);
        triggers.update(movingActors, triggerShapes, *dynamicsWorld, events);
    }
    gPhysicsStepCount += steps;
}

void BulletScene::refreshLists() {
    AllocatorScope scope(&sdk.getAllocator());
    movingActors.clear();
    triggerShapes.clear();
    for (BulletActor* actor : actors) {
        if (actor->rigidBody() && actor->getKind() != BulletActor::Static) movingActors.push_back(actor);
        for (BulletShape* shape : actor->shapeList())
            if (shape->isTrigger()) triggerShapes.push_back(shape);
    }
    listsStale = false;
}

void BulletScene::waitForStep() { stepJob.waitFinished(); }

// A step that the simulation thread has not begun yet is run here, whole,
// when no other scene's step runs, even by a check that does not block: it
// is then done sooner than the thread could wake for it. A check that does
// not block never waits for the turn; while another step runs, the answer is
// "not yet" and the step stays with the thread.
bool BulletScene::checkResults(NxSimulationStatus, bool block) {
    if (!stepPending) return true;
    if (!block) return stepJob.finishIfFree();
    stepJob.waitFinished();
    return true;
}

bool BulletScene::fetchResults(NxSimulationStatus status, bool block, NxU32* errorState) {
    if (errorState) *errorState = 0;
    if (!checkResults(status, block)) return false;
    if (!stepPending) return true;
    stepPending = false;
    deliverTriggerEvents();
    return true;
}

// Delivers from a list of its own, so that nothing the report does can
// change the list being walked; the storage is kept for the next step.
void BulletScene::deliverTriggerEvents() {
    SdkVector<TriggerEvent> delivered;
    delivered.swap(events);
    if (triggerReport)
        for (const TriggerEvent& event : delivered)
            triggerReport->onTrigger(event.trigger->nxShape(), event.other->nxShape(), event.status);
    delivered.clear();
    if (events.empty()) events.swap(delivered);
}
