#include "fbxmeshbuilder.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "fbxworkerpool.h"
#include "kfbxlayerelementnormal.h"
#include "kfbxlayerelementuv.h"
#include "kfbxmesh.h"
#include "kfbxscene.h"

namespace {

int mappingModeOf(const std::string& text) {
    if (text == "ByPolygonVertex") return KFbxLayerElement::eBY_POLYGON_VERTEX;
    if (text == "ByVertice" || text == "ByVertex" || text == "ByControlPoint")
        return KFbxLayerElement::eBY_CONTROL_POINT;
    if (text == "ByPolygon") return KFbxLayerElement::eBY_POLYGON;
    if (text == "ByEdge") return KFbxLayerElement::eBY_EDGE;
    if (text == "AllSame") return KFbxLayerElement::eALL_SAME;
    return KFbxLayerElement::eNONE;
}

int referenceModeOf(const std::string& text) {
    if (text == "Direct") return KFbxLayerElement::eDIRECT;
    if (text == "Index") return KFbxLayerElement::eINDEX;
    if (text == "IndexToDirect") return KFbxLayerElement::eINDEX_TO_DIRECT;
    return -1;
}

// A layer with its slot in the mesh's list (which doubles as it grows)
// and a texture channel's entry; an element with its slot and its name.
const uint64_t kLayerBytes = sizeof(KFbxLayer) + 16 + 4 * sizeof(void*) + 64;
template <typename Element> uint64_t elementBytes(const std::string& name) {
    return sizeof(Element) + 16 + 4 * sizeof(void*) + FbxValue::textBytes(name.size());
}
// An empty list filled in for a record written without values.
const uint64_t kEmptyListBytes = 4 * sizeof(FbxValue) + FbxValue::payloadBytes(FbxValue::IntArray);

} // namespace

bool FbxMeshBuilder::fail(const std::string& reason) {
    if (message.empty()) message = reason;
    return false;
}

bool FbxMeshBuilder::take(uint64_t bytes) {
    FbxImportBudget& budget = scene->GetImportBudget();
    return budget.take(bytes, FbxImportBudget::SceneObjects) || fail(budget.refusal());
}

bool FbxMeshBuilder::takeCopy(const FbxValue& value, FbxValue::Kind kept, size_t elementBytes) {
    if (value.kind() == kept) return true;
    return take(uint64_t(value.isArray() ? value.arraySize() : 1) * elementBytes);
}

// The mesh's layer of that index, made along with any below it it lacks;
// null when the budget has no room for them.
KFbxLayer* FbxMeshBuilder::layerAt(KFbxMesh* mesh, int index) {
    if (mesh->GetLayerCount() <= index && !take(kLayerBytes * uint64_t(index + 1 - mesh->GetLayerCount())))
        return nullptr;
    while (mesh->GetLayerCount() <= index) mesh->CreateLayer();
    return mesh->GetLayer(index);
}

KFbxMesh* FbxMeshBuilder::build(FbxRecord& geometry, const std::string& name) {
    KFbxMesh* mesh = KFbxMesh::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(mesh);
    normalElements.clear();
    uvElements.clear();
    bool ok = readControlPoints(geometry, mesh) && readPolygons(geometry, mesh) &&
              readElements(geometry, mesh) && readLayers(geometry, mesh);
    return ok ? mesh : nullptr;
}

FbxValue* FbxMeshBuilder::arrayOf(FbxRecord& record, const char* childName, bool& ok) {
    FbxRecord* child = record.child(childName);
    if (child == nullptr) return nullptr;
    // An empty list is written as the record alone (`Vertices: ` in text).
    if (child->values.empty()) {
        if (!take(kEmptyListBytes)) {
            ok = false;
            return nullptr;
        }
        child->values.push_back(FbxValue::intArray(FbxBuffer<int32_t>()));
    }
    FbxValue* value = child->value(0);
    // A text list of one number is kept as that number.
    if (value == nullptr || !(value->isArray() || value->isNumber())) ok = fail(std::string(childName) + " is not an array");
    return ok ? value : nullptr;
}

bool FbxMeshBuilder::readControlPoints(FbxRecord& geometry, KFbxMesh* mesh) {
    bool ok = true;
    FbxValue* vertices = arrayOf(geometry, "Vertices", ok);
    if (!ok || vertices == nullptr) return ok;
    if (!takeCopy(*vertices, FbxValue::RealArray, sizeof(double))) return false;
    FbxBuffer<double> xyz = vertices->takeReals();
    if (xyz.size() % 3 != 0) return fail("Vertices length is not a multiple of 3");
    if (xyz.size() / 3 > static_cast<size_t>(INT32_MAX)) return fail("too many control points");
    int count = static_cast<int>(xyz.size() / 3);
    if (!take(uint64_t(count) * sizeof(KFbxVector4))) return false;
    mesh->InitControlPoints(count);
    KFbxVector4* points = mesh->GetControlPoints();
    for (int i = 0; i < count; ++i)
        points[i] = KFbxVector4(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1.0);
    return true;
}

// The last corner of each polygon is stored as the complement of its index.
bool FbxMeshBuilder::readPolygons(FbxRecord& geometry, KFbxMesh* mesh) {
    bool ok = true;
    FbxValue* indexValue = arrayOf(geometry, "PolygonVertexIndex", ok);
    if (!ok || indexValue == nullptr) return ok;
    // The indices, unless they are kept as ints already, and where each
    // polygon starts (one more than there are polygons, at most).
    const uint64_t indexCount = indexValue->isArray() ? indexValue->arraySize() : 1;
    if (!takeCopy(*indexValue, FbxValue::IntArray, sizeof(int)) || !take((indexCount + 1) * sizeof(int))) return false;
    FbxBuffer<int> indices;
    if (!indexValue->takeInts(indices)) return fail("PolygonVertexIndex holds a value that is no index");
    if (!indices.empty() && indices.back() >= 0) return fail("last polygon is not closed");
    FbxBuffer<int> starts;
    findPolygonStarts(indices, starts);
    if (!mesh->SetPolygons(std::move(indices), std::move(starts)))
        return fail("a polygon vertex names a control point that does not exist");
    return true;
}

// Large meshes have millions of indices, so this runs in slices: first each
// slice counts the polygons it closes, then, knowing how many close before
// it, it writes where the polygons after its closing indices start and
// restores its indices.
void FbxMeshBuilder::findPolygonStarts(FbxBuffer<int>& indices, FbxBuffer<int>& starts) {
    FbxWorkerPool& pool = FbxWorkerPool::instance();
    const size_t count = indices.size();
    std::map<size_t, size_t> closedBefore;  // by slice start: first its own count, then those before it
    std::mutex guard;
    pool.runSlices(count, kSliceIndices, [&](size_t first, size_t end) {
        size_t closed = 0;
        for (size_t m = first; m < end; ++m) closed += indices[m] < 0;
        std::lock_guard<std::mutex> lock(guard);
        closedBefore[first] = closed;
    });
    size_t total = 0;
    for (auto& slice : closedBefore) {
        const size_t own = slice.second;
        slice.second = total;
        total += own;
    }
    starts.resize(total + 1);
    starts[0] = 0;
    pool.runSlices(count, kSliceIndices, [&](size_t first, size_t end) {
        size_t closed = closedBefore.at(first);
        for (size_t m = first; m < end; ++m) {
            const int index = indices[m];
            if (index >= 0) continue;
            indices[m] = ~index;
            starts[++closed] = static_cast<int>(m + 1);
        }
    });
    starts.resize(total);
}

bool FbxMeshBuilder::readElements(FbxRecord& geometry, KFbxMesh* mesh) {
    for (FbxRecord& child : geometry.children) {
        if (child.name == "LayerElementNormal" &&
            !readElement(child, mesh, "Normals", "NormalsIndex", 3, normalElements))
            return false;
        if (child.name == "LayerElementUV" && !readElement(child, mesh, "UV", "UVIndex", 2, uvElements))
            return false;
    }
    return true;
}

bool FbxMeshBuilder::elementIndex(const FbxRecord& record, int& index) {
    const FbxValue* value = record.value(0);
    if (value == nullptr || !value->isNumber() || value->asInteger() < 0 || value->asInteger() >= kMaxLayers)
        return fail(record.name + " has no valid index");
    index = static_cast<int>(value->asInteger());
    return true;
}

bool FbxMeshBuilder::readModes(const FbxRecord& record, int& mapping, int& reference) {
    mapping = mappingModeOf(record.childString("MappingInformationType"));
    std::string referenceText = record.childString("ReferenceInformationType");
    reference = referenceText.empty() ? KFbxLayerElement::eDIRECT : referenceModeOf(referenceText);
    if (reference < 0) return fail("unknown reference mode " + referenceText);
    return true;
}

// One element: its modes, its values (`width` doubles each, in the child
// `valuesName`) and, for the index modes, its indices (`indexName`).
template <typename Element>
bool FbxMeshBuilder::readElement(FbxRecord& record, KFbxMesh* mesh, const char* valuesName, const char* indexName,
                                 int width, std::map<int, Element*>& elements) {
    int index, mapping, reference;
    if (!elementIndex(record, index) || !readModes(record, mapping, reference)) return false;
    bool ok = true;
    FbxValue* values = arrayOf(record, valuesName, ok);
    FbxValue* indices = ok ? arrayOf(record, indexName, ok) : nullptr;
    if (!ok) return false;
    const std::string name = record.childString("Name");
    if ((values && !takeCopy(*values, FbxValue::RealArray, sizeof(double))) ||
        (indices && !takeCopy(*indices, FbxValue::IntArray, sizeof(int))) || !take(elementBytes<Element>(name)))
        return false;
    FbxBuffer<double> components = values ? values->takeReals() : FbxBuffer<double>();
    if (components.size() % static_cast<size_t>(width) != 0)
        return fail(std::string(valuesName) + " length does not fit its elements");
    FbxBuffer<int> indexArray;
    if (indices && !indices->takeInts(indexArray)) return fail(std::string(indexName) + " holds a value that is no index");

    Element* element = Element::Create(mesh, name.c_str());
    element->SetMappingMode(static_cast<KFbxLayerElement::EMappingMode>(mapping));
    element->SetReferenceMode(static_cast<KFbxLayerElement::EReferenceMode>(reference));
    element->GetDirectArray().Assign(std::move(components), width);
    element->GetIndexArray().Assign(std::move(indexArray));
    elements.emplace(index, element);
    return true;
}

// `Layer: n { LayerElement { Type: "...", TypedIndex: k } ... }`. An element
// that a layer names but the mesh lacks is left out of the layer. A mesh
// without any Layer record has its elements of index k in layer k, as
// other readers take them.
bool FbxMeshBuilder::readLayers(const FbxRecord& geometry, KFbxMesh* mesh) {
    if (geometry.child("Layer") == nullptr) {
        for (const auto& normals : normalElements) {
            KFbxLayer* layer = layerAt(mesh, normals.first);
            if (layer == nullptr) return false;
            layer->SetNormals(normals.second);
        }
        for (const auto& uvs : uvElements) {
            KFbxLayer* layer = layerAt(mesh, uvs.first);
            if (layer == nullptr) return false;
            layer->SetUVs(uvs.second, KFbxLayerElement::eDIFFUSE_TEXTURES);
        }
        return true;
    }
    for (const FbxRecord& layerRecord : geometry.children) {
        if (layerRecord.name != "Layer") continue;
        int layerIndex;
        if (!elementIndex(layerRecord, layerIndex)) return false;
        KFbxLayer* layer = layerAt(mesh, layerIndex);
        if (layer == nullptr) return false;
        for (const FbxRecord& entry : layerRecord.children) {
            if (entry.name != "LayerElement") continue;
            std::string type = entry.childString("Type");
            const FbxRecord* typedIndex = entry.child("TypedIndex");
            const FbxValue* value = typedIndex ? typedIndex->value(0) : nullptr;
            if (value == nullptr || !value->isNumber()) return fail("layer element without a typed index");
            int64_t typed = value->asInteger();
            int k = (typed >= 0 && typed < kMaxLayers) ? static_cast<int>(typed) : -1;
            if (type == "LayerElementNormal" && normalElements.count(k) != 0)
                layer->SetNormals(normalElements[k]);
            if (type == "LayerElementUV" && uvElements.count(k) != 0)
                layer->SetUVs(uvElements[k], KFbxLayerElement::eDIFFUSE_TEXTURES);
        }
    }
    return true;
}
