#pragma once
// A cooked convex mesh: the hull's points and triangles, with its volume
// and centroid for the mass of the bodies that use it.
#include "NxConvexMesh.h"
#include "cookedmesh.h"

class btConvexHullShape;

class BulletConvexMesh : public NxConvexMesh {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // Null when the stream holds no whole, consistent convex mesh.
    static BulletConvexMesh* read(const NxStream& stream);

    bool saveToDesc(NxConvexMeshDesc& desc) const override;
    NxU32 getReferenceCount() override { return references; }

    // A new Bullet shape of the hull; each shape owns its own copy.
    btConvexHullShape* createCollisionShape(NxReal margin) const;
    NxReal volume() const { return hullVolume; }
    NxVec3 centroid() const { return hullCentroid; }
    void addReference() { ++references; }
    void removeReference() { --references; }

private:
    BulletConvexMesh() = default;
    void computeVolume();

    CookedMesh mesh;
    NxReal hullVolume = 0;
    NxVec3 hullCentroid;
    NxU32 references = 0;
};
