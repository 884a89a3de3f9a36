/*
 * Two fakes of the physics interfaces that point at each other: FakeShape reports its owning
 * FakeActor through getActor, and FakeActor holds that shape plus a one-entry list pointing at it
 * for getShapes. Placements are kept apart from moves. setGlobalPosition and setGlobalPose update
 * placed and append to placements, while moveGlobalPosition and moveGlobalPose only append to
 * moves, so a test can tell which call a mover made. Every other member answers a fixed value or
 * does nothing.
 */
#pragma once
// An actor and its one shape standing in for the physics layer: it records
// where the movers send it and hands back a pose the test chooses, so the
// movement code can be checked without a scene.
#include <cstdlib>
#include <vector>

#include "NxActor.h"
#include "NxShape.h"

// Declared ahead because FakeShape stores a reference to its actor before FakeActor is defined.
class FakeActor;

class FakeShape : public NxShape {
public:
    explicit FakeShape(FakeActor& owner) : owner(owner) {}

    NxActor& getActor() const override;
    NxShapeType getType() const override { return NX_SHAPE_BOX; }
    NxMat34 getGlobalPose() const override { return globalPose; }
    NxVec3 getGlobalPosition() const override { return globalPose.t; }
    NxMat33 getGlobalOrientation() const override { return globalPose.M; }
    // Writes only the translation of the shape's own pose and leaves the actor's recorded
    // placements untouched.
    void setGlobalPosition(const NxVec3& position) override { globalPose.t = position; }
    void setGlobalPose(const NxMat34& pose) override { globalPose = pose; }
    NxMat34 getLocalPose() const override { return NxMat34(true); }
    NxVec3 getLocalPosition() const override { return NxVec3(); }
    bool getFlag(NxShapeFlag) const override { return false; }
    void setFlag(NxShapeFlag, bool) override {}
    NxMaterialIndex getMaterial() const override { return 0; }
    void setMaterial(NxMaterialIndex) override {}
    NxCollisionGroup getGroup() const override { return 0; }
    const char* getName() const override { return nullptr; }
    void setName(const char*) override {}
    NxBoxShape* isBox() override { return nullptr; }
    NxSphereShape* isSphere() override { return nullptr; }
    NxPlaneShape* isPlane() override { return nullptr; }
    NxConvexShape* isConvexMesh() override { return nullptr; }
    NxTriangleMeshShape* isTriangleMesh() override { return nullptr; }

    // What getGlobalPose reports; the test sets it.
    NxMat34 globalPose{true};

private:
    FakeActor& owner;
};

class FakeActor : public NxActor {
public:
    // shape is declared before shapeList, so it exists when its address goes into the list.
    // getShapes then always returns that one shape, which matches getNbShapes.
    FakeActor() : shape(*this), shapeList{&shape} {}
    ~FakeActor() override {}

    NxScene& getScene() const override { std::abort(); } // the movers never ask
    const char* getName() const override { return nullptr; }
    void setName(const char*) override {}
    NxU32 getNbShapes() const override { return 1; }
    NxShape* const* getShapes() const override { return shapeList; }
    bool isDynamic() const override { return true; }
    bool isSleeping() const override { return false; }
    void wakeUp(NxReal) override {}
    void putToSleep() override {}
    // Builds the pose from a default orientation and the last placed position, so it follows
    // setGlobalPosition.
    NxMat34 getGlobalPose() const override { return NxMat34(NxMat33(), placed); }
    NxVec3 getGlobalPosition() const override { return placed; }
    NxMat33 getGlobalOrientation() const override { return NxMat33(); }
    // Keeps only the translation and routes it through setGlobalPosition, so a full pose also
    // counts as a placement.
    void setGlobalPose(const NxMat34& pose) override { setGlobalPosition(pose.t); }
    void setGlobalPosition(const NxVec3& position) override {
        placed = position;
        placements.push_back(position);
    }
    void setGlobalOrientation(const NxMat33&) override {}
    // Also reduced to its translation, and recorded as a move rather than a placement.
    void moveGlobalPose(const NxMat34& pose) override { moveGlobalPosition(pose.t); }
    void moveGlobalPosition(const NxVec3& position) override { moves.push_back(position); }
    void moveGlobalOrientation(const NxMat33&) override {}
    void addForce(const NxVec3&, NxForceMode, bool) override {}
    void addTorque(const NxVec3&, NxForceMode, bool) override {}
    NxReal getMass() const override { return 1.0f; }
    NxVec3 getMassSpaceInertiaTensor() const override { return NxVec3(); }
    NxVec3 getCMassGlobalPosition() const override { return placed; }
    NxVec3 getLinearVelocity() const override { return NxVec3(); }
    NxVec3 getAngularVelocity() const override { return NxVec3(); }
    void setLinearVelocity(const NxVec3&) override {}
    void setAngularVelocity(const NxVec3&) override {}
    NxReal getLinearDamping() const override { return 0.0f; }
    NxReal getAngularDamping() const override { return 0.0f; }
    void setLinearDamping(NxReal) override {}
    void setAngularDamping(NxReal) override {}
    NxU32 getSolverIterationCount() const override { return 4; }
    void raiseBodyFlag(NxBodyFlag) override {}
    void clearBodyFlag(NxBodyFlag) override {}
    bool readBodyFlag(NxBodyFlag) const override { return false; }

    FakeShape shape;
    NxVec3 placed;                  // last setGlobalPosition
    std::vector<NxVec3> placements; // every setGlobalPosition
    std::vector<NxVec3> moves;      // every moveGlobalPosition

private:
    NxShape* shapeList[1];
};

// Defined after FakeActor is complete, since binding a FakeActor to an NxActor& needs the full
// class.
inline NxActor& FakeShape::getActor() const { return owner; }
