/*
 * Frees a shape record's mesh description, casting it by the shape's type, then nulls the pointer.
 */
#include "physics/shapeuserdata.h"

void ShapeUserData::releaseMeshDesc(NxShapeType type) {
    if (type == NX_SHAPE_CONVEX) delete static_cast<NxConvexMeshDesc*>(meshDesc);
    else if (type == NX_SHAPE_MESH) delete static_cast<NxTriangleMeshDesc*>(meshDesc);
    meshDesc = 0;
}
