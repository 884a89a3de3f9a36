// The cooking functions: descriptors into the byte form of cookedmesh.h.
#include "NxCooking.h"

#include <LinearMath/btConvexHullComputer.h>

#include "NxStream.h"
#include "cookedmesh.h"

namespace {

// Triangulates each planar face of the hull as a fan.
void hullToMesh(const btConvexHullComputer& hull, CookedMesh& mesh) {
    // Both arrays are emptied, so the result holds only the hull. Points are copied in the hull's
    // vertex order, which is the order the edge indices below refer to.
    mesh.points.clear();
    mesh.triangles.clear();
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        mesh.points.insert(mesh.points.end(), {(NxReal)v.x(), (NxReal)v.y(), (NxReal)v.z()});
    }
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        NxU32 anchor = (NxU32)first->getSourceVertex();
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        // A face's edges form a loop. The first edge's source is the anchor, and each later edge
        // adds one triangle until an edge returns to the anchor. Example: a quad face a, b, c, d
        // entered at edge a→b gives (a,b,c) and (a,c,d), then stops at edge d→a.
        for (; edge->getTargetVertex() != (int)anchor; edge = edge->getNextEdgeOfFace()) {
            mesh.triangles.insert(mesh.triangles.end(),
                                  {anchor, (NxU32)edge->getSourceVertex(), (NxU32)edge->getTargetVertex()});
        }
    }
}

bool computeHull(const CookedMesh& input, CookedMesh& hullMesh) {
    // Fewer than four points cannot span a volume. The hull must also come out with at least four
    // vertices and four faces, so flat or degenerate point sets are refused.
    if (input.pointCount() < 4) return false;
    btConvexHullComputer hull;
    hull.compute(input.points.data(), 3 * sizeof(NxReal), (int)input.pointCount(), 0, 0);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) return false;
    hullToMesh(hull, hullMesh);
    return true;
}

} // namespace

// Cooking keeps no state, so setup always succeeds and closing does nothing. The allocator and
// output stream are ignored.
bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*) { return true; }

void NxCloseCooking() {}

bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    CookedMesh mesh;
    if (!mesh.gather(desc.points, desc.pointStrideBytes, desc.numVertices, desc.triangles,
                     desc.triangleStrideBytes, desc.numTriangles, (desc.flags & NX_MF_16_BIT_INDICES) != 0,
                     (desc.flags & NX_MF_FLIPNORMALS) != 0))
        return false;
    mesh.write(CookedMesh::kTriangleMeshKind, stream);
    return true;
}

bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    // With COMPUTE_CONVEX set, any given triangles are ignored: a null pointer and a zero count
    // make gather collect points only.
    bool computeConvex = (desc.flags & NX_CF_COMPUTE_CONVEX) != 0;
    CookedMesh input;
    if (!input.gather(desc.points, desc.pointStrideBytes, desc.numVertices,
                      computeConvex ? nullptr : desc.triangles, desc.triangleStrideBytes,
                      computeConvex ? 0 : desc.numTriangles, (desc.flags & NX_CF_16_BIT_INDICES) != 0,
                      (desc.flags & NX_CF_FLIPNORMALS) != 0))
        return false;
    // Given triangles are kept as the hull's faces; the hull of their points
    // is what collides either way.
    CookedMesh hullMesh;
    // The hull is computed even when triangles were given, so point sets without volume are
    // refused in both modes.
    if (!computeHull(input, hullMesh)) return false;
    // Only with COMPUTE_CONVEX does the hull's fan triangulation replace the input mesh.
    const CookedMesh& cooked = computeConvex ? hullMesh : input;
    cooked.write(CookedMesh::kConvexMeshKind, stream);
    return true;
}
