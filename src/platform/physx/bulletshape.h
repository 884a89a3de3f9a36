#pragma once
// What every shape kind shares: its place on the actor, its flags and
// material, and the Bullet collision shape that stands for it. The NxShape
// kinds (shapekinds.h) wrap one of these.
#include <LinearMath/btAlignedAllocator.h>

#include "NxShapeDesc.h"

class BulletActor;
class BulletConvexMesh;
class BulletTriangleMesh;
class NxShape;
class btCollisionObject;
class btCollisionShape;

class BulletShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    BulletShape(BulletActor& owner, const NxShapeDesc& desc);
    virtual ~BulletShape();

    // A new shape of the descriptor's kind, or null when Bullet cannot stand
    // for it (a mesh or convex descriptor whose mesh is not one of ours).
    static BulletShape* create(BulletActor& owner, const NxShapeDesc& desc, NxReal skinWidth);

    virtual NxShape& nxShape() = 0;

    BulletActor& actor() const { return owner; }
    NxShapeType type() const { return kind; }
    const NxMat34& localPose() const { return local; }
    NxMat34 globalPose() const;
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& position);

    bool isTrigger() const { return (flags & NX_TRIGGER_ENABLE) != 0; }
    // Takes part in collisions and in the body's mass.
    bool isSolid() const { return !isTrigger() && !(flags & NX_SF_DISABLE_COLLISION); }
    bool flag(NxShapeFlag f) const { return (flags & f) != 0; }
    void setFlag(NxShapeFlag f, bool value);

    NxMaterialIndex materialIndex() const { return material; }
    void setMaterialIndex(NxMaterialIndex index);
    NxCollisionGroup group() const { return collisionGroup; }
    const char* name() const { return shapeName; }
    void setName(const char* text) { shapeName = text; }

    btCollisionShape* collisionShape() const { return collision; }
    NxReal volume() const { return shapeVolume; }
    // Centre of the shape's volume in the shape's own frame.
    NxVec3 centroid() const { return shapeCentroid; }
    // The mass this shape gives its body: its own mass when set, else the
    // actor's density (or its own when the actor gives none) times its volume.
    NxReal massFor(NxReal actorDensity) const;

    // The object with which trigger overlaps are tested, placed at the
    // shape's global pose; null for a shape that is no trigger.
    btCollisionObject* placedTriggerObject();

protected:
    void setCollision(btCollisionShape* shape, bool owned, NxReal volume, const NxVec3& centroid);
    void useTriangleMesh(BulletTriangleMesh* mesh);
    void useConvexMesh(BulletConvexMesh* mesh);

private:
    BulletShape(const BulletShape&) = delete;
    BulletShape& operator=(const BulletShape&) = delete;

    BulletActor& owner;
    NxShapeType kind;
    NxMat34 local;
    NxU32 flags;
    NxMaterialIndex material;
    NxCollisionGroup collisionGroup;
    const char* shapeName;
    NxReal density;
    NxReal mass;
    btCollisionShape* collision = nullptr;
    bool ownsCollision = false;
    NxReal shapeVolume = 0;
    NxVec3 shapeCentroid;
    btCollisionObject* triggerObject = nullptr;
    BulletTriangleMesh* triangleMesh = nullptr;
    BulletConvexMesh* convexMesh = nullptr;
};
