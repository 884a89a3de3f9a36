#pragma once
// Files shaped to make a reader pay as much as their size lets them: node
// chains linked from either end, long runs of scalar values, a mesh whose
// arrays zlib keeps in stored blocks, links repeated, names and textures by
// the thousand, and files full of small objects or records. The tests load
// small ones, the hostile benchmark large ones; each holds a triangle under
// the scene's root, so a file that loads shows it did.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fbxtestwriter.h"

namespace fbxhostile {

enum class Form { Binary74, Binary61, Text74, Text61 };
const char* formName(Form form);
// The file's bytes in that form (zlib arrays in binary 7.4).
std::vector<uint8_t> encode(const fbxtest::SceneRecords& scene, Form form);

// `length` Null Models under the triangle's node, each the child of the one
// before; the links are written from the top down (each parent's before its
// child's) or from the bottom up.
fbxtest::SceneRecords chain(int length, bool topDown);

// A chain of `depth` Null Models under the triangle's node, and `leaves`
// more Null Models each linked to the chain's last: every link of a leaf
// starts as deep as the limit lets it.
fbxtest::SceneRecords broom(int depth, int leaves);

// The same with Mesh Models for leaves, each showing the triangle's mesh:
// every leaf is placed through the whole chain.
fbxtest::SceneRecords meshBroom(int depth, int leaves);

// A Null Model with one property holding `count` scalar booleans, and then
// a string when `stringAfter` (so that a 6.x run is not one array).
fbxtest::SceneRecords scalarRun(size_t count, bool stringAfter);

// The test writer's grid of side * side quads (two triangles each), written
// as binary 7.4 with its arrays in zlib's stored blocks.
std::vector<uint8_t> storedGrid(int side);

// The triangle's node linked to one material `links` times.
fbxtest::SceneRecords repeatedMaterialLink(int links);

// A material of the triangle's node with `names` properties, each of its own name.
fbxtest::SceneRecords manyPropertyNames(int names);

// `textures` textures linked straight to a Null node, as older files link
// a node's texture.
fbxtest::SceneRecords nodeTextures(int textures);

// `textures` textures on the diffuse colour of the triangle's material,
// each an object of its own and all naming the same file.
fbxtest::SceneRecords diffuseTextures(int textures, const std::string& file);

// `count` materials without names or contents, linked to nothing.
fbxtest::SceneRecords materials(int count);
// The same as a text 7.4 file, written straight as text (the scene's writer
// takes long over this many records in the tests' unoptimised build).
std::vector<uint8_t> textMaterials(int count);

// A text 7.4 file whose Null node's Properties70 holds `count` records
// written as `a:` one after the other, each a record with no values.
std::vector<uint8_t> tinyRecords(size_t count);

} // namespace fbxhostile
