#pragma once
// Turns a `Geometry` record of subclass "Mesh" into a KFbxMesh: control
// points, polygons, normal and texture-coordinate elements and the layers
// that group them. Refuses a mesh whose arrays do not fit together, or
// whose memory would pass the scene's import budget: every array, element
// and layer it makes is counted first (the mesh object itself by the
// caller).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fbxrecord.h"

class KFbxLayer;
class KFbxMesh;
class KFbxScene;
class KFbxLayerElementNormal;
class KFbxLayerElementUV;

class FbxMeshBuilder {
public:
    static const int kMaxLayers = 64;

    explicit FbxMeshBuilder(KFbxScene* targetScene) : scene(targetScene) {}

    // The new mesh (already part of the scene), or null with a reason in error().
    KFbxMesh* build(FbxRecord& geometry, const std::string& name);
    const std::string& error() const { return message; }

private:
    bool fail(const std::string& reason);
    bool take(uint64_t bytes);
    // Counts the copy that taking a value's numbers as `kept` makes (none
    // when the value holds them so already).
    bool takeCopy(const FbxValue& value, FbxValue::Kind kept, size_t elementBytes);
    KFbxLayer* layerAt(KFbxMesh* mesh, int index);
    bool readControlPoints(FbxRecord& geometry, KFbxMesh* mesh);
    bool readPolygons(FbxRecord& geometry, KFbxMesh* mesh);
    // Turns the closing (complemented) indices back into control points and
    // gives where each polygon starts among them.
    static void findPolygonStarts(FbxBuffer<int>& indices, FbxBuffer<int>& starts);
    static const size_t kSliceIndices = 65536;
    bool readElements(FbxRecord& geometry, KFbxMesh* mesh);
    bool readModes(const FbxRecord& record, int& mapping, int& reference);
    template <typename Element>
    bool readElement(FbxRecord& record, KFbxMesh* mesh, const char* valuesName, const char* indexName, int width,
                     std::map<int, Element*>& elements);
    bool readLayers(const FbxRecord& geometry, KFbxMesh* mesh);
    bool elementIndex(const FbxRecord& record, int& index);
    // The array value of a child record (an empty one for a record without
    // values); null when the child is missing.
    FbxValue* arrayOf(FbxRecord& record, const char* childName, bool& ok);

    KFbxScene* scene;
    std::string message;
    std::map<int, KFbxLayerElementNormal*> normalElements;
    std::map<int, KFbxLayerElementUV*> uvElements;
};
