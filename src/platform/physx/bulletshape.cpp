/*
 * Holds the state every shape kind shares. create picks the concrete kind from the descriptor
 * type, and each kind then hands in its collision shape through setCollision. Mesh kinds also take
 * a reference on the mesh they use. Poses are kept relative to the owning actor, so setting a
 * shape's pose moves the actor, and flag or material changes are passed on to the actor.
 */
#include "bulletshape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "bulletactor.h"
#include "bulletconvexmesh.h"
#include "bullettrianglemesh.h"
#include "bulletmath.h"
#include "shapekinds.h"

BulletShape::BulletShape(BulletActor& actor, const NxShapeDesc& desc)
    : owner(actor), kind(desc.getType()), local(desc.localPose), flags(desc.shapeFlags),
      material(desc.materialIndex), collisionGroup(desc.group), shapeName(desc.name),
      density(desc.density), mass(desc.mass) {}

// Dropping the mesh reference lets the SDK free the mesh once no shape uses it. A collision shape
// not owned here, such as a mesh's shared one, is left to its owner.
BulletShape::~BulletShape() {
    delete triggerObject;
    if (ownsCollision) delete collision;
    if (triangleMesh) triangleMesh->removeReference();
    if (convexMesh) convexMesh->removeReference();
}

BulletShape* BulletShape::create(BulletActor& owner, const NxShapeDesc& desc, NxReal skinWidth) {
    switch (desc.getType()) {
    case NX_SHAPE_BOX:
        return new BulletBoxShape(owner, static_cast<const NxBoxShapeDesc&>(desc));
    case NX_SHAPE_SPHERE:
        return new BulletSphereShape(owner, static_cast<const NxSphereShapeDesc&>(desc));
    case NX_SHAPE_PLANE:
        return new BulletPlaneShape(owner, static_cast<const NxPlaneShapeDesc&>(desc));
    case NX_SHAPE_MESH: {
        const NxTriangleMeshShapeDesc& meshDesc = static_cast<const NxTriangleMeshShapeDesc&>(desc);
        BulletTriangleMesh* mesh = static_cast<BulletTriangleMesh*>(meshDesc.meshData);
        return new BulletTriangleMeshShape(owner, meshDesc, *mesh);
    }
    case NX_SHAPE_CONVEX: {
        const NxConvexShapeDesc& convexDesc = static_cast<const NxConvexShapeDesc&>(desc);
        BulletConvexMesh* mesh = static_cast<BulletConvexMesh*>(convexDesc.meshData);
        return new BulletConvexShape(owner, convexDesc, *mesh, skinWidth);
    }
    default:
        // Kinds other than these five give null.
        return nullptr;
    }
}

void BulletShape::setCollision(btCollisionShape* shape, bool owned, NxReal volume, const NxVec3& centroid) {
    collision = shape;
    ownsCollision = owned;
    shapeVolume = volume;
    shapeCentroid = centroid;
}

void BulletShape::useTriangleMesh(BulletTriangleMesh* mesh) {
    triangleMesh = mesh;
    mesh->addReference();
}

void BulletShape::useConvexMesh(BulletConvexMesh* mesh) {
    convexMesh = mesh;
    mesh->addReference();
}

NxMat34 BulletShape::globalPose() const { return owner.getGlobalPose() * local; }

void BulletShape::setGlobalPose(const NxMat34& pose) {
    NxMat34 inverseLocal;
    // The actor pose is the target pose times the inverse of the local pose, which places the
    // shape exactly at pose.
    local.getInverseRT(inverseLocal);
    owner.setGlobalPose(pose * inverseLocal);
}

void BulletShape::setGlobalPosition(const NxVec3& position) {
    NxMat34 actorPose = owner.settledPose();
    // Keeps the actor's rotation and shifts the actor by the rotated local offset: with a local
    // offset of (1,0,0) and no rotation, placing the shape at (5,0,0) puts the actor at (4,0,0).
    owner.setGlobalPosition(position - actorPose.M * local.t);
}

void BulletShape::setFlag(NxShapeFlag f, bool value) {
    owner.settle();  // the step reads which shapes are triggers
    bool wasSolid = isSolid();
    bool wasTrigger = isTrigger();
    flags = value ? (flags | f) : (flags & ~(NxU32)f);
    // Only a change in solid or trigger status makes the actor rebuild; other flags do not.
    if (wasSolid != isSolid() || wasTrigger != isTrigger()) owner.shapesChanged();
}

void BulletShape::setMaterialIndex(NxMaterialIndex index) {
    material = index;
    owner.applyMaterial();
}

NxReal BulletShape::massFor(NxReal actorDensity) const {
    if (mass > 0) return mass;
    // With no mass set, an actor density of 0, its own density of 2 and a volume of 0.5, the shape
    // gives a mass of 1.
    return (actorDensity > 0 ? actorDensity : density) * shapeVolume;
}

btCollisionObject* BulletShape::placedTriggerObject() {
    if (!isTrigger()) return nullptr;
    // Built on first use and sharing the shape's collision shape; later calls only move it to the
    // actor's current pose.
    if (!triggerObject) {
        triggerObject = new btCollisionObject();
        triggerObject->setCollisionShape(collision);
    }
    triggerObject->setWorldTransform(toBullet(owner.livePose() * local));
    return triggerObject;
}
