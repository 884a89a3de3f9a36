/*
 * Wraps one Bullet rigid body, built from the actor's solid shapes, behind the NxActor calls.
 * create makes every shape first and then calls buildBody. buildBody gathers the solid shapes,
 * works out mass, inertia and centre of mass, makes the collision shape, and adds a configured
 * body to the scene's world; kind changes and shapesChanged rebuild it the same way. The
 * caller-side changes settle first, then write alike to the body and to the shown state that reads
 * return while results are pending. The scene drives the stepping side through beginMove,
 * applyMoveStep, applyPendingForces and limitAngularVelocity.
 */
#include "bulletactor.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "bulletmaterial.h"
#include "bulletmath.h"
#include "bulletscene.h"
#include "bulletshape.h"

namespace {

// No body descriptor makes a static actor; with one, the kinematic flag decides between kinematic
// and dynamic.
BulletActor::Kind kindOf(const NxActorDesc& desc) {
    if (!desc.body) return BulletActor::Static;
    return (desc.body->flags & NX_BF_KINEMATIC) ? BulletActor::Kinematic : BulletActor::Dynamic;
}

// Adds a solid's inertia about its own frame, turned by its rotation and
// moved by d from the centre of mass (parallel axes), to the sum.
void addInertia(btMatrix3x3& sum, const btVector3& own, const btMatrix3x3& rotation, const btVector3& d,
                btScalar mass) {
    // The solid's principal inertia, turned into the actor's axes as R·diag·Rᵀ.
    btMatrix3x3 diagonal(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z());
    btMatrix3x3 turned = rotation * diagonal * rotation.transpose();
    btScalar dd = d.dot(d);
    // Parallel axes add m(|d|²·I − d·dᵀ). With d = (1, 0, 0) and mass 2 this adds 0 about x, 2
    // about y and z, and nothing off the diagonal.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum[r][c] += turned[r][c] + mass * ((r == c ? dd : 0) - d[r] * d[c]);
}

} // namespace

BulletActor* BulletActor::create(BulletScene& scene, const NxActorDesc& desc) {
    // Shapes are made after the actor exists, because each takes the actor; the body is built only
    // once every shape exists.
    BulletActor* actor = new BulletActor(scene, desc);
    if (!actor->createShapes(desc)) {
        // The destructor frees the shapes made before the failure.
        delete actor;
        return nullptr;
    }
    actor->buildBody();
    return actor;
}

BulletActor::BulletActor(BulletScene& owner, const NxActorDesc& desc)
    : scene(owner), name(desc.name), kind(kindOf(desc)), density(desc.density), bodyMass(0),
      pose(desc.globalPose), centerOfMass(0, 0, 0), pendingForce(0, 0, 0), pendingTorque(0, 0, 0) {
    userData = desc.userData;
    // Without a body descriptor these fields keep their declared defaults.
    if (const NxBodyDesc* b = desc.body) {
        bodyMass = b->mass;
        bodyInertia = b->massSpaceInertia;
        bodyFlags = b->flags;
        linearDamping = b->linearDamping;
        angularDamping = b->angularDamping;
        maxAngularVelocity = b->maxAngularVelocity;
        // A threshold of zero or less takes the scene's default.
        sleepLinearVelocity = b->sleepLinearVelocity > 0 ? b->sleepLinearVelocity : scene.defaultSleepLinearVelocity();
        sleepAngularVelocity =
            b->sleepAngularVelocity > 0 ? b->sleepAngularVelocity : scene.defaultSleepAngularVelocity();
        solverIterations = b->solverIterationCount;
        initialWakeCounter = b->wakeUpCounter;
        initialLinearVelocity = b->linearVelocity;
        initialAngularVelocity = b->angularVelocity;
    }
}

BulletActor::~BulletActor() {
    // The body and its compound use the shapes' collision shapes, so the body leaves the world
    // before the shapes are deleted.
    releaseBody();
    for (BulletShape* shape : shapes) delete shape;
}

bool BulletActor::createShapes(const NxActorDesc& desc) {
    // Stops at the first shape that cannot be made; those already made stay listed so the
    // destructor can free them.
    for (const NxShapeDesc* shapeDesc : desc.shapes) {
        BulletShape* shape = BulletShape::create(*this, *shapeDesc, scene.skinWidth());
        if (!shape) return false;
        shapes.push_back(shape);
        // nxShapes runs parallel to shapes so getShapes can hand out its array.
        nxShapes.push_back(&shape->nxShape());
    }
    return true;
}

NxScene& BulletActor::getScene() const { return scene; }

// A rebuild during a step keeps the shown pose; the new body's velocities
// and sleep are shown as it has them.
void BulletActor::buildBody() {
    // The old body is not removed while a step may still use it.
    settle();
    scene.actorsChanged();
    // Read before releaseBody: with the body gone showsKeptState is false and the shown pose would
    // be lost.
    NxMat34 shownPose = getGlobalPose();
    bool keepShownPose = showsKeptState();
    // Saves the live pose into pose, so the new body starts where the old one was.
    releaseBody();
    solidShapes.clear();
    for (BulletShape* shape : shapes)
        if (shape->isSolid()) solidShapes.push_back(shape);
    // A static actor with no solid shape stays without a body; a dynamic or kinematic one gets a
    // body over an empty shape.
    if (solidShapes.empty() && kind == Static) return;

    btVector3 localInertia(0, 0, 0);
    computeMassProperties(localInertia);
    btCollisionShape* shape = makeBodyShape();
    // Bullet treats mass 0 as not moved by forces, which static and kinematic bodies take.
    btScalar bulletMass = kind == Dynamic ? mass : 0;
    btRigidBody::btRigidBodyConstructionInfo info(bulletMass, nullptr, shape,
                                                  kind == Dynamic ? localInertia : btVector3(0, 0, 0));
    body = new btRigidBody(info);
    // Puts the body frame at the centre of mass just found.
    place(bodyTransformFor(pose));
    configureBody();
    // configureBody just copied the new body into the shown state; only the transform is set back
    // to what callers saw.
    if (keepShownPose) shown.transform = bodyTransformFor(shownPose);
}

// Keeps the pose in the actor while there is no body.
void BulletActor::releaseBody() {
    if (body) {
        // Kept so pose reads and pose changes still work while there is no body.
        pose = livePose();
        scene.world().removeRigidBody(body);
        delete body;
        body = nullptr;
    }
    // The compound and the empty shape are deleted here; a solid shape's own collision shape is
    // not.
    delete compound;
    compound = nullptr;
    delete emptyShape;
    emptyShape = nullptr;
    // With no body there is no centre-of-mass shift, and a kinematic move meant for the old body
    // is dropped.
    centerOfMass.setZero();
    moving = false;
}

void BulletActor::computeMassProperties(btVector3& localInertia) {
    mass = 0;
    inertia.zero();
    centerOfMass.setZero();
    // Static actors keep zero mass, inertia and centre of mass.
    if (kind == Static) return;

    btScalar total = 0;
    btVector3 weighted(0, 0, 0);
    for (BulletShape* shape : solidShapes) {
        btScalar m = shape->massFor(density);
        total += m;
        weighted += m * toBullet(shape->localPose() * shape->centroid());
    }
    // A single shape sets the centre from its own centroid even with zero mass; several need a
    // positive total, else the centre stays at the actor's origin.
    if (solidShapes.size() == 1) centerOfMass = toBullet(solidShapes[0]->localPose() * solidShapes[0]->centroid());
    else if (total > 0) centerOfMass = weighted / total;
    // A descriptor mass rescales the density masses: shapes of 2 and 3 with mass 10 give total 5
    // and scale 2, so they count as 4 and 6.
    btScalar scale = (bodyMass > 0 && total > 0) ? bodyMass / total : 1;
    mass = bodyMass > 0 ? bodyMass : total;

    // A descriptor inertia is taken as given and the shapes are not summed.
    if (!bodyInertia.isZero()) {
        localInertia = toBullet(bodyInertia);
    } else {
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (BulletShape* shape : solidShapes) {
            // Shapes without volume add no inertia.
            if (shape->volume() <= 0) continue;
            btScalar m = shape->massFor(density) * scale;
            btVector3 own(0, 0, 0);
            // Bullet's inertia of the collision shape about its own frame, for this shape's share
            // of the mass.
            shape->collisionShape()->calculateLocalInertia(m, own);
            const NxMat34& local = shape->localPose();
            btVector3 centre = toBullet(local * shape->centroid());
            // Offset of the shape's centroid from the actor's centre of mass.
            addInertia(sum, own, toBullet(local.M), centre - centerOfMass, m);
        }
        // Bullet's construction info takes a diagonal local inertia, so only the diagonal of the
        // sum is kept.
        localInertia.setValue(sum[0][0], sum[1][1], sum[2][2]);
    }
    // inertia is what getMassSpaceInertiaTensor reports and what addPendingForce scales angular
    // modes by.
    inertia = toNx(localInertia);
}

// One solid shape centred on the body is used as it is; otherwise a compound
// places every solid shape relative to the centre of mass.
btCollisionShape* BulletActor::makeBodyShape() {
    // Reached only by dynamic and kinematic actors, since buildBody returns earlier for a static
    // one with no solid shape.
    if (solidShapes.empty()) {
        emptyShape = new btEmptyShape();
        return emptyShape;
    }
    // Needs an identity local pose and a zero centre of mass, so the body frame and the shape
    // frame coincide.
    if (solidShapes.size() == 1 && solidShapes[0]->localPose().isIdentity() && centerOfMass.isZero())
        return solidShapes[0]->collisionShape();
    compound = new btCompoundShape();
    for (BulletShape* shape : solidShapes) {
        const NxMat34& local = shape->localPose();
        // Children sit in the body frame, the actor frame moved to the centre of mass: a shape at
        // (0, 2, 0) with the centre at (0, 1, 0) becomes a child at (0, 1, 0).
        compound->addChildShape(btTransform(toBullet(local.M), toBullet(local.t) - centerOfMass),
                                shape->collisionShape());
    }
    return compound;
}

void BulletActor::configureBody() {
    // The kinematic flag has Bullet move the body by its transform instead of integrating it.
    if (kind == Kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    for (BulletShape* shape : solidShapes)
        if (shape->type() == NX_SHAPE_MESH)  // contacts pass the mesh's edge smoothing
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    applyMaterial();
    // Static and kinematic bodies keep Bullet's defaults for damping, sleep thresholds and
    // velocity.
    if (kind == Dynamic) {
        body->setDamping(linearDamping, angularDamping);
        body->setSleepingThresholds(sleepLinearVelocity, sleepAngularVelocity);
        body->setLinearVelocity(toBullet(initialLinearVelocity));
        body->setAngularVelocity(toBullet(initialAngularVelocity));
    }
    scene.world().addRigidBody(body);
    applyBodyFlags();
    // A wake counter of zero or less starts the body asleep.
    if (kind == Dynamic && initialWakeCounter <= 0) body->setActivationState(ISLAND_SLEEPING);
    // Fills the shown state from the new body, so reads are valid before its first step.
    keepShownState();
}

void BulletActor::applyBodyFlags() {
    // Kinematic bodies take no freeze or gravity flags.
    if (!body || kind != Dynamic) return;
    // A frozen axis gets factor 0, which Bullet's solver leaves unmoved; freezing only position y
    // gives a linear factor of (1, 0, 1).
    btVector3 linear(readBodyFlag(NX_BF_FROZEN_POS_X) ? 0 : 1, readBodyFlag(NX_BF_FROZEN_POS_Y) ? 0 : 1,
                     readBodyFlag(NX_BF_FROZEN_POS_Z) ? 0 : 1);
    btVector3 angular(readBodyFlag(NX_BF_FROZEN_ROT_X) ? 0 : 1, readBodyFlag(NX_BF_FROZEN_ROT_Y) ? 0 : 1,
                      readBodyFlag(NX_BF_FROZEN_ROT_Z) ? 0 : 1);
    body->setLinearFactor(linear);
    body->setAngularFactor(angular);
    if (readBodyFlag(NX_BF_DISABLE_GRAVITY)) {
        // The flag keeps btDiscreteDynamicsWorld::setGravity from reaching this body later; the
        // body's own gravity is cleared now.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    } else {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Clearing the flag alone would leave the zero gravity, so the world's value is copied
        // back.
        body->setGravity(scene.world().getGravity());
    }
}

void BulletActor::applyMaterial() {
    if (!body) return;
    settle();
    // The whole body takes the material of its first solid shape, or material 0 with no solid
    // shape.
    NxMaterialIndex index = solidShapes.empty() ? 0 : solidShapes[0]->materialIndex();
    NxMaterial* material = scene.getMaterialFromIndex(index);
    // An index with no material falls back to material 0.
    if (!material) material = scene.getMaterialFromIndex(0);
    // Bullet's body has one friction coefficient, and the dynamic friction is used for it.
    body->setFriction(material->getDynamicFriction());
    body->setRestitution(material->getRestitution());
}

btTransform BulletActor::bodyTransformFor(const NxMat34& actorPose) const {
    btTransform t = toBullet(actorPose);
    // t(c) is R·c + origin: an unturned actor at (5, 0, 0) with the centre at (0, 1, 0) gives a
    // body at (5, 1, 0).
    if (!centerOfMass.isZero()) t.setOrigin(t(centerOfMass));
    return t;
}

NxMat34 BulletActor::actorPoseFor(const btTransform& t) const {
    if (centerOfMass.isZero()) return toNx(t);
    // The inverse of bodyTransformFor: the body at (5, 1, 0) gives back (5, 0, 0). The rotation is
    // the same in both frames.
    return toNx(btTransform(t.getBasis(), t(-centerOfMass)));
}

// Bullet turns the world inertia with the body only as a step moves it, so a
// body placed turned would spin about its old axes until its next step.
void BulletActor::place(const btTransform& t) {
    body->setWorldTransform(t);
    // The interpolation transform is set too, so it does not still hold the old pose.
    body->setInterpolationWorldTransform(t);
    body->updateInertiaTensor();
}

bool BulletActor::showsKeptState() const { return body && scene.resultsPending(); }

void BulletActor::settle() const { scene.waitForStep(); }

void BulletActor::keepShownState() {
    if (!body) return;
    shown.transform = body->getWorldTransform();
    shown.linearVelocity = body->getLinearVelocity();
    shown.angularVelocity = body->getAngularVelocity();
    shown.sleeping = body->getActivationState() == ISLAND_SLEEPING;
}

NxMat34 BulletActor::getGlobalPose() const {
    if (showsKeptState()) return actorPoseFor(shown.transform);
    return livePose();
}

NxMat34 BulletActor::livePose() const {
    // Without a body the stored pose is the actor's pose.
    if (!body) return pose;
    return actorPoseFor(body->getWorldTransform());
}

NxMat34 BulletActor::settledPose() const {
    settle();
    return livePose();
}

template <class Edit>
void BulletActor::editPose(Edit edit) {
    // Waits out the step so the edit lands on top of the step's results.
    settle();
    if (!body) {
        edit(pose);
        return;
    }
    NxMat34 live = livePose();
    // The edit goes to the live pose and, below, separately to the shown one, so a position-only
    // edit keeps each pose's own rotation.
    edit(live);
    place(bodyTransformFor(live));
    // Setting a pose drops any pending kinematic move.
    moving = false;
    // The broadphase gets the new bounds now instead of at the next step.
    scene.world().updateSingleAabb(body);
    NxMat34 seen = actorPoseFor(shown.transform);
    edit(seen);
    shown.transform = bodyTransformFor(seen);
    // A moved dynamic body is woken so the next step simulates it.
    if (kind == Dynamic) wake(true);
}

template <class Edit>
void BulletActor::editVelocities(Edit edit) {
    settle();
    // Every caller has checked for a body before this point.
    btVector3 linear = body->getLinearVelocity();
    btVector3 angular = body->getAngularVelocity();
    edit(linear, angular);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    // The same edit goes to the shown velocities: adding 1 to x raises both the body's and the
    // shown x velocity by 1.
    edit(shown.linearVelocity, shown.angularVelocity);
}

// Whether a body wakes or sleeps does not depend on its state before, so
// the shown state takes the body's.
void BulletActor::wake(bool force) {
    settle();
    // With force set, Bullet wakes the body even from activation states it would otherwise keep.
    body->activate(force);
    showActivation();
}

void BulletActor::sleep() {
    settle();
    body->setActivationState(ISLAND_SLEEPING);
    showActivation();
}

void BulletActor::showActivation() { shown.sleeping = body->getActivationState() == ISLAND_SLEEPING; }

void BulletActor::setGlobalPose(const NxMat34& newPose) {
    editPose([&newPose](NxMat34& p) { p = newPose; });
}

void BulletActor::setGlobalPosition(const NxVec3& position) {
    editPose([&position](NxMat34& p) { p.t = position; });
}

void BulletActor::setGlobalOrientation(const NxMat33& orientation) {
    editPose([&orientation](NxMat34& p) { p.M = orientation; });
}

void BulletActor::moveGlobalPose(const NxMat34& target) {
    // Only a kinematic actor with a body moves; for others the call does nothing.
    if (kind != Kinematic || !body) return;
    settle();
    // The target is stored in the body frame; applyMoveStep reaches it over the steps of the next
    // simulate call.
    moveTarget = bodyTransformFor(target);
    moving = true;
    wake(true);
}

void BulletActor::moveGlobalPosition(const NxVec3& position) {
    NxMat34 target = settledPose();
    // A pending move's rotation is kept, so a position call after an orientation call moves to
    // both.
    if (moving) target.M = toNx(moveTarget.getBasis());
    target.t = position;
    moveGlobalPose(target);
}

void BulletActor::moveGlobalOrientation(const NxMat33& orientation) {
    NxMat34 target = settledPose();
    // The pending target is turned back into an actor pose, keeping its position when only the
    // orientation changes.
    if (moving) target = toNx(btTransform(moveTarget.getBasis(), moveTarget(-centerOfMass)));
    target.M = orientation;
    moveGlobalPose(target);
}

void BulletActor::beginMove(int steps) {
    // A move set before this simulate call starts from the body's transform at this moment.
    if (!moving || steps <= 0) return;
    moveStart = body->getWorldTransform();
    moveSteps = steps;
}

void BulletActor::applyMoveStep(int step, int steps) {
    // A step count other than the one beginMove stored leaves the body alone.
    if (!moving || moveSteps != steps) return;
    if (step >= steps) {
        // The last step lands exactly on the target and ends the move.
        body->setWorldTransform(moveTarget);
        moving = false;
        return;
    }
    // With 4 steps, step 1 puts the body a quarter of the way, the rotation by slerp and the
    // origin by straight interpolation.
    btScalar f = btScalar(step) / btScalar(steps);
    btQuaternion rotation = moveStart.getRotation().slerp(moveTarget.getRotation(), f);
    btVector3 origin = moveStart.getOrigin().lerp(moveTarget.getOrigin(), f);
    body->setWorldTransform(btTransform(rotation, origin));
}

void BulletActor::addPendingForce(const NxVec3& value, NxForceMode mode, btVector3& pending, bool linear) {
    btVector3 v = toBullet(value);
    // Linear modes scale by mass, angular ones by the principal inertia, axis by axis.
    btVector3 massScale = linear ? btVector3(mass, mass, mass) : toBullet(inertia);
    btScalar step = scene.fixedStepLength();
    switch (mode) {
    // Force-like modes gather in pending and act as a force over the next step.
    case NX_FORCE: pending += v; break;
    case NX_ACCELERATION: pending += v * massScale; break;
    // A smooth impulse is spread over one fixed step: impulse 2 with a step of 0.01 adds a force
    // of 200.
    case NX_SMOOTH_IMPULSE: pending += v / step; break;
    case NX_SMOOTH_VELOCITY_CHANGE: pending += v * massScale / step; break;
    case NX_IMPULSE:
        // A linear impulse changes velocity at once by impulse times inverse mass, through the
        // linear factor so frozen axes take none.
        if (linear) addVelocity(v * body->getLinearFactor() * body->getInvMass(), true);
        else addSpin(v);
        break;
    // linear picks whether the change goes to the linear or the angular velocity.
    case NX_VELOCITY_CHANGE: addVelocity(v, linear); break;
    }
}

void BulletActor::addVelocity(const btVector3& change, bool linear) {
    editVelocities([&](btVector3& linearVelocity, btVector3& angularVelocity) {
        (linear ? linearVelocity : angularVelocity) += change;
    });
}

// An angular impulse turns into spin through the world inertia, which turns
// with the body: the body takes it through its inertia after the step, the
// shown state through its inertia at the step's start, as Bullet makes it.
void BulletActor::addSpin(const btVector3& impulse) {
    settle();
    const btMatrix3x3& basis = shown.transform.getBasis();
    // R·diag(inverse inertia)·Rᵀ from the shown rotation gives the shown state's inverse world
    // inertia.
    btMatrix3x3 shownInverseInertia = basis.scaled(body->getInvInertiaDiagLocal()) * basis.transpose();
    body->setAngularVelocity(body->getAngularVelocity() +
                             body->getInvInertiaTensorWorld() * impulse * body->getAngularFactor());
    shown.angularVelocity += shownInverseInertia * impulse * body->getAngularFactor();
}

void BulletActor::addForce(const NxVec3& force, NxForceMode mode, bool wakeup) {
    if (kind != Dynamic || !body) return;
    settle();
    addPendingForce(force, mode, pendingForce, true);
    if (wakeup) wake(false);
}

void BulletActor::addTorque(const NxVec3& torque, NxForceMode mode, bool wakeup) {
    if (kind != Dynamic || !body) return;
    settle();
    addPendingForce(torque, mode, pendingTorque, false);
    if (wakeup) wake(false);
}

void BulletActor::applyPendingForces() {
    if (!body) return;
    // Both are cleared after they are applied, so an added force reaches the body once.
    if (!pendingForce.isZero()) body->applyCentralForce(pendingForce);
    if (!pendingTorque.isZero()) body->applyTorque(pendingTorque);
    pendingForce.setZero();
    pendingTorque.setZero();
}

void BulletActor::limitAngularVelocity(NxReal sceneDefault) {
    if (kind != Dynamic || !body) return;
    // A positive body limit wins, else the scene's default.
    btScalar limit = maxAngularVelocity > 0 ? maxAngularVelocity : sceneDefault;
    // Zero or a negative value disables the cap; the negated test also turns away NaN.
    if (!(limit > 0)) return;
    const btVector3& spin = body->getAngularVelocity();
    btScalar speed2 = spin.length2();
    // Scales the spin down to the limit and keeps its axis: limit 7 and speed 14 halve it.
    if (speed2 > limit * limit) body->setAngularVelocity(spin * (limit / btSqrt(speed2)));
}

bool BulletActor::isSleeping() const {
    // Static actors and those without a body do not report sleep.
    if (!body || kind == Static) return false;
    if (showsKeptState()) return shown.sleeping;
    return body->getActivationState() == ISLAND_SLEEPING;
}

void BulletActor::wakeUp(NxReal) {
    if (!body || kind == Static) return;
    wake(true);
}

void BulletActor::putToSleep() {
    if (!body || kind == Static) return;
    // Both the body's and the shown velocities are zeroed before sleep.
    editVelocities([](btVector3& linear, btVector3& angular) {
        linear.setZero();
        angular.setZero();
    });
    sleep();
}

NxVec3 BulletActor::getCMassGlobalPosition() const {
    if (!body) return pose.t;
    // The body's origin is the centre of mass.
    return toNx(showsKeptState() ? shown.transform.getOrigin() : body->getCenterOfMassPosition());
}

NxVec3 BulletActor::getLinearVelocity() const {
    if (!body) return NxVec3();
    return toNx(showsKeptState() ? shown.linearVelocity : body->getLinearVelocity());
}

NxVec3 BulletActor::getAngularVelocity() const {
    if (!body) return NxVec3();
    return toNx(showsKeptState() ? shown.angularVelocity : body->getAngularVelocity());
}

void BulletActor::setLinearVelocity(const NxVec3& velocity) {
    if (kind != Dynamic || !body) return;
    editVelocities([&velocity](btVector3& linear, btVector3&) { linear = toBullet(velocity); });
    wake(false);
}

void BulletActor::setAngularVelocity(const NxVec3& velocity) {
    if (kind != Dynamic || !body) return;
    editVelocities([&velocity](btVector3&, btVector3& angular) { angular = toBullet(velocity); });
    wake(false);
}

void BulletActor::setLinearDamping(NxReal damping) {
    // The value is stored even without a dynamic body, and a rebuilt dynamic body takes it in
    // configureBody.
    settle();
    linearDamping = damping;
    if (body && kind == Dynamic) body->setDamping(linearDamping, angularDamping);
}

void BulletActor::setAngularDamping(NxReal damping) {
    settle();
    angularDamping = damping;
    if (body && kind == Dynamic) body->setDamping(linearDamping, angularDamping);
}

// Raising or clearing NX_BF_KINEMATIC turns the body into the other kind.
void BulletActor::raiseBodyFlag(NxBodyFlag flag) {
    // Static actors have no body flags to change.
    if (kind == Static) return;
    settle();
    bodyFlags |= flag;
    // Changing kind needs a rebuild: mass, inertia and the kinematic collision flag are fixed when
    // the body is built.
    if (flag == NX_BF_KINEMATIC && kind == Dynamic) {
        kind = Kinematic;
        buildBody();
    }
    // Applies freezes and gravity to the body whether or not it was rebuilt.
    applyBodyFlags();
}

void BulletActor::clearBodyFlag(NxBodyFlag flag) {
    if (kind == Static) return;
    settle();
    bodyFlags &= ~(NxU32)flag;
    if (flag == NX_BF_KINEMATIC && kind == Kinematic) {
        kind = Dynamic;
        buildBody();
    }
    applyBodyFlags();
}

BulletShape* BulletActor::solidShape(int childIndex) const {
    // Without a compound the body uses its one solid shape, so any index maps to it.
    if (solidShapes.empty()) return nullptr;
    if (!compound) return solidShapes[0];
    // An index outside the list, such as -1, gives the first solid shape.
    if (childIndex < 0 || childIndex >= (int)solidShapes.size()) return solidShapes[0];
    return solidShapes[childIndex];
}

// A full rebuild redoes the solid list, mass properties and collision shape.
void BulletActor::shapesChanged() { buildBody(); }
