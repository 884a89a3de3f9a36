#pragma once
// Cooking: turns mesh descriptors into the byte form that
// NxPhysicsSDK::createTriangleMesh / createConvexMesh read back.
#include "NxConvexMeshDesc.h"
#include "NxTriangleMeshDesc.h"

class NxStream;
class NxUserAllocator;
class NxUserOutputStream;

// Bracket cooking; cooking also works outside them.
bool NxInitCooking(NxUserAllocator* allocator = 0, NxUserOutputStream* outputStream = 0);
void NxCloseCooking();

// Writes the mesh into the stream. False (and nothing written) when the
// descriptor is not valid, a point is not finite or an index names no point.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
// With NX_CF_COMPUTE_CONVEX the hull of the points is computed; otherwise
// the given triangles are taken as the hull. False when there is no hull
// (fewer than four points not in one plane) or the descriptor is not valid.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);
