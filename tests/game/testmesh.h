#pragma once
// Small meshes for game tests, made as an import would make them.
class Model;

namespace gametest {

// Fills `model` with `triangles` equal triangles spanning -half..half in x
// and y (z 0): positions, normals, texture coordinates, control points and
// their indices. Its bounding radius becomes `half`.
void fillTriangles(Model& model, int triangles, float half);

} // namespace gametest
