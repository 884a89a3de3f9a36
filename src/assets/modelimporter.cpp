#include "assets/modelimporter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "assets/image.h"
#include "assets/imageloader.h"
#include "assets/model.h"
#include "assets/workingfoldernotice.h"
#include "fbxlargeblock.h"
#include "fbxworkerpool.h"
#include "windows.h"

namespace {

// Reads an element's value for a polygon vertex (position m, control point
// c): the entry is m or c, taken directly or through the index array. The
// modes are worked out once per mesh, not for every polygon vertex; reads
// stay within the arrays. Without an element every value is zero.
template <typename T>
class EntryReader {
public:
    EntryReader() : element(nullptr), byControlPoint(false), indexed(false) {}
    EntryReader(const KFbxLayerElementTemplate<T>* source, bool entryIsControlPoint, bool throughIndex)
        : element(source), byControlPoint(entryIsControlPoint), indexed(throughIndex) {}

    T at(int m, int c) const {
        if (element == nullptr) return T();
        int entry = byControlPoint ? c : m;
        int position = indexed ? element->GetIndexArray().GetAt(entry) : entry;
        return element->GetDirectArray().GetAt(position);
    }

private:
    const KFbxLayerElementTemplate<T>* element;
    bool byControlPoint;
    bool indexed;
};

// Texture coordinates are read by control point or polygon vertex, directly
// or through the index array; false for any other modes.
bool uvReader(const KFbxLayerElementUV* element, EntryReader<KFbxVector2>& reader) {
    if (element == nullptr) return false;
    const KFbxLayerElement::EMappingMode mapping = element->GetMappingMode();
    const KFbxLayerElement::EReferenceMode reference = element->GetReferenceMode();
    if (mapping != KFbxLayerElement::eBY_CONTROL_POINT && mapping != KFbxLayerElement::eBY_POLYGON_VERTEX) return false;
    if (reference != KFbxLayerElement::eDIRECT && reference != KFbxLayerElement::eINDEX_TO_DIRECT) return false;
    reader = EntryReader<KFbxVector2>(element, mapping == KFbxLayerElement::eBY_CONTROL_POINT,
                                      reference == KFbxLayerElement::eINDEX_TO_DIRECT);
    return true;
}

// Where one layer takes its polygon-vertex normals from.
struct NormalSource {
    enum Rule { None, TurnedLayerZero, AsStored };
    Rule rule = None;
    EntryReader<KFbxVector4> reader;
};

// A layer's normals by polygon vertex: stored directly, they are layer 0's
// (as the mesh gives a polygon vertex's normal), turned by the node's
// rotation; through the index array, the layer's own as stored. Normals of
// any other mapping take layer 0's values by control point, as stored.
NormalSource normalSource(const KFbxLayerElementNormal* element, const KFbxLayerElementNormal* layer0) {
    NormalSource source;
    if (element == nullptr) return source;
    if (element->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX) {
        if (element->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
            source.rule = NormalSource::TurnedLayerZero;
            const KFbxLayerElement::EMappingMode mapping0 =
                layer0 ? layer0->GetMappingMode() : KFbxLayerElement::eNONE;
            if (mapping0 == KFbxLayerElement::eBY_POLYGON_VERTEX || mapping0 == KFbxLayerElement::eBY_CONTROL_POINT)
                source.reader = EntryReader<KFbxVector4>(layer0, mapping0 == KFbxLayerElement::eBY_CONTROL_POINT,
                                                         layer0->GetReferenceMode() != KFbxLayerElement::eDIRECT);
        } else if (element->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
            source.rule = NormalSource::AsStored;
            source.reader = EntryReader<KFbxVector4>(element, false, true);
        }
        return source;
    }
    if (layer0 == nullptr || layer0->GetMappingMode() != KFbxLayerElement::eBY_CONTROL_POINT) return source;
    source.rule = NormalSource::AsStored;
    source.reader =
        EntryReader<KFbxVector4>(layer0, true, layer0->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT);
    return source;
}

// A large mesh's arrays are filled in slices, side by side, on the worker
// threads the FBX reader inflates with; every slice writes only its own
// entries, so the result does not depend on how the slices are shared out.
const size_t kSliceEntries = 16384;

template <typename Body> void forEachSlice(int count, const Body& body) {
    if (count <= 0) return;
    FbxWorkerPool::instance().runSlices(static_cast<size_t>(count), kSliceEntries, [&](size_t first, size_t end) {
        body(static_cast<int>(first), static_cast<int>(end));
    });
}

template <typename T> void zeroArray(T* array, int count) {
    if (array != nullptr && count > 0) std::memset(array, 0, sizeof(T) * static_cast<size_t>(count));
}

glm::vec3 toVec3(const KFbxVector4& v) {
    return glm::vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

glm::vec2 toVec2(const KFbxVector2& v) { return glm::vec2(static_cast<float>(v[0]), static_cast<float>(v[1])); }

// Turns normals about X by the first Euler angle, then Y, then Z. Each turn
// is the matrix that glm::rotate builds for a vector, made once per mesh
// instead of once per normal; the results are the same to the bit.
class NormalTurn {
public:
    explicit NormalTurn(const KFbxVector4& degrees)
        : aboutX(turn(degrees[0], glm::vec3(1, 0, 0))),
          aboutY(turn(degrees[1], glm::vec3(0, 1, 0))),
          aboutZ(turn(degrees[2], glm::vec3(0, 0, 1))) {}
    glm::vec3 apply(const glm::vec3& n) const { return aboutZ * (aboutY * (aboutX * n)); }

    static const int kRun = 8;

    // Turns an array in place. Runs of kRun normals are turned a component
    // at a time, with glm's order of operations (so the values match apply),
    // which the compiler does for several normals per instruction.
    void applyToAll(glm::vec3* normals, int count) const {
        int m = 0;
        for (; m + kRun <= count; m += kRun) applyToRun(normals + m);
        for (; m < count; ++m) normals[m] = apply(normals[m]);
    }

private:
    static glm::mat3 turn(double degrees, const glm::vec3& axis) {
        return glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(static_cast<float>(degrees)), axis));
    }

    void applyToRun(glm::vec3* run) const {
        float x[kRun], y[kRun], z[kRun];
        for (int j = 0; j < kRun; ++j) {
            x[j] = run[j].x;
            y[j] = run[j].y;
            z[j] = run[j].z;
        }
        multiply(aboutX, x, y, z);
        multiply(aboutY, x, y, z);
        multiply(aboutZ, x, y, z);
        for (int j = 0; j < kRun; ++j) run[j] = glm::vec3(x[j], y[j], z[j]);
    }

    static void multiply(const glm::mat3& r, float* x, float* y, float* z) {
        for (int j = 0; j < kRun; ++j) {
            const float a = x[j], b = y[j], c = z[j];
            x[j] = r[0][0] * a + r[1][0] * b + r[2][0] * c;
            y[j] = r[0][1] * a + r[1][1] * b + r[2][1] * c;
            z[j] = r[0][2] * a + r[1][2] * b + r[2][2] * c;
        }
    }

    glm::mat3 aboutX, aboutY, aboutZ;
};

// Layer 0's normal element, copied in element order (at most n entries);
// the entries it does not reach are zero.
void copyControlPointNormals(Model* model, const KFbxLayerElementNormal* normals, int n) {
    int length = normals != nullptr ? normals->GetDirectArray().GetCount() : 0;
    if (length > n) std::printf("buffer overflow INC normalsB\n");
    const int copied = length < n ? length : n;
    forEachSlice(copied, [&](int first, int end) {
        for (int i = first; i < end; ++i) model->controlPointNormals[i] = toVec3(normals->GetDirectArray().GetAt(i));
    });
    zeroArray(model->controlPointNormals + copied, n - copied);
}

// For every control point, the last triangle corner (its position m = 3t + k
// among the n / 3 triangles' corners) that names it, or -1 when none does.
// Found side by side: each slice of corners keeps the larger position.
class LastCorners {
public:
    LastCorners(const int* cornerPoints, int corners, int points)
        : count(static_cast<size_t>(points)),
          last(static_cast<std::atomic<int>*>(FbxLargeBlock::allocate(count * sizeof(std::atomic<int>)))) {
        forEachSlice(points, [&](int first, int end) {
            for (int c = first; c < end; ++c) new (&last[c]) std::atomic<int>(-1);
        });
        forEachSlice(corners, [&](int first, int end) {
            for (int m = first; m < end; ++m) {
                const int c = cornerPoints[m];
                if (c < 0 || c >= points) continue;
                int seen = last[c].load(std::memory_order_relaxed);
                while (seen < m && !last[c].compare_exchange_weak(seen, m, std::memory_order_relaxed)) {
                }
            }
        });
    }
    ~LastCorners() { FbxLargeBlock::release(last, count * sizeof(std::atomic<int>)); }
    LastCorners(const LastCorners&) = delete;
    LastCorners& operator=(const LastCorners&) = delete;

    int of(int point) const { return last[point].load(std::memory_order_relaxed); }

private:
    size_t count;
    std::atomic<int>* last;
};

// A texture coordinate per control point, from the corners of the triangles:
// the last corner that names a control point decides its value. A control
// point that lies past the n entries of the array is skipped, and one that
// no corner names stays zero.
void fillControlPointUVs(Model* model, KFbxMesh* mesh, const KFbxLayerElementUV* uvs, int n) {
    if (uvs == nullptr) {
        zeroArray(model->controlPointUVs, n);
        return;
    }
    EntryReader<KFbxVector2> reader;
    const bool readable = uvReader(uvs, reader);
    const int* polygonVertices = mesh->GetPolygonVertices();
    const int named = std::min(n, mesh->GetControlPointsCount());
    const LastCorners lastCorners(model->controlPointIndices, n / 3 * 3, std::max(named, 0));
    forEachSlice(n, [&](int first, int end) {
        for (int c = first; c < end; ++c) {
            const int m = c < named ? lastCorners.of(c) : -1;
            glm::vec2 uv(0.0f, 0.0f);
            if (m >= 0) {
                // The coordinate comes from corner k of polygon t, which is
                // the same polygon vertex as position m when the mesh is all
                // triangles.
                const int t = m / 3, k = m % 3;
                const int start = mesh->GetPolygonVertexIndex(t);
                if (readable && k < mesh->GetPolygonSize(t)) uv = toVec2(reader.at(start + k, polygonVertices[start + k]));
            }
            model->controlPointUVs[c] = uv;
        }
    });
}

// Normals of polygon vertices first to end - 1, by their source's rule.
void fillNormals(const NormalSource& normals, const NormalTurn& turn, bool negate, const int* polygonVertices,
                 glm::vec3* out, int first, int end) {
    switch (normals.rule) {
    case NormalSource::TurnedLayerZero:
        // A run at a time, turned while it is still in the cache.
        for (int runStart = first; runStart < end; runStart += NormalTurn::kRun) {
            const int runEnd = std::min(end, runStart + NormalTurn::kRun);
            for (int m = runStart; m < runEnd; ++m) {
                const glm::vec3 fileNormal = toVec3(normals.reader.at(m, polygonVertices[m]));
                out[m] = negate ? -fileNormal : fileNormal;
            }
            turn.applyToAll(out + runStart, runEnd - runStart);
        }
        break;
    case NormalSource::AsStored:
        for (int m = first; m < end; ++m) out[m] = toVec3(normals.reader.at(m, polygonVertices[m]));
        break;
    case NormalSource::None:
        zeroArray(out + first, end - first);
        break;
    }
}

// A mesh's values of one kind that are all in its Model are given back, so
// that a large file's import does not hold them twice. A mesh that another
// node shares is left whole: its next Model is filled from it too.
template <typename Element> void emptyElement(Element* element) {
    if (element == nullptr) return;
    element->GetDirectArray().Assign(FbxBuffer<double>(), 0);
    element->GetIndexArray().Assign(FbxBuffer<int>());
}

void releaseNormals(KFbxMesh* mesh) {
    if (mesh->GetNodeCount() > 1) return;
    for (int l = 0; l < mesh->GetLayerCount(); ++l) emptyElement(mesh->GetLayer(l)->GetNormals());
}

void releaseUVs(KFbxMesh* mesh) {
    if (mesh->GetNodeCount() > 1) return;
    for (int l = 0; l < mesh->GetLayerCount(); ++l)
        emptyElement(mesh->GetLayer(l)->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES));
}

const char kNoMemory[] = "not enough memory to load it";

// Leaves a Model whose filling failed empty, with no arrays to misread.
void emptyModel(Model* model) {
    model->freeArrays();
    model->setControlPointCount(0);
    model->setPolygonVertexCount(0);
    model->allocateArrays();
}

// Marks the time a file is loaded for the large-block memory, which keeps
// released blocks for the next load (see FbxLargeBlock).
class LargeBlockLoad {
public:
    LargeBlockLoad() { FbxLargeBlock::beginLoad(); }
    ~LargeBlockLoad() { FbxLargeBlock::endLoad(); }
    LargeBlockLoad(const LargeBlockLoad&) = delete;
    LargeBlockLoad& operator=(const LargeBlockLoad&) = delete;
};

} // namespace

ModelImporter::ModelImporter() : negateNormals(false), sdkObjectsLive(false) {
    FbxLargeBlock::hold();
    clearModelList();
    createSdkObjects();
    imageLoader = new ImageLoader();
}

ModelImporter::~ModelImporter() {
    while (firstModel != nullptr) {
        Model* model = firstModel;
        firstModel = model->getNext();
        delete model;
    }
    if (sdkObjectsLive) manager->Destroy();
    delete imageLoader;
    FbxLargeBlock::letGo();
}

void ModelImporter::createSdkObjects() {
    manager = KFbxSdkManager::Create();
    scene = KFbxScene::Create(manager, "Scene");
    importer = KFbxImporter::Create(manager, "Importer");
    sdkObjectsLive = true;
}

void ModelImporter::clearModelList() {
    firstModel = nullptr;
    lastModel = nullptr;
}

void ModelImporter::appendModel() {
    Model* model = new Model();
    if (firstModel == nullptr)
        firstModel = model;
    else
        lastModel->setNext(model);
    lastModel = model;
}

void ModelImporter::loadFile(const char* path, bool negate) {
    const LargeBlockLoad load;
    Model* const lastBefore = lastModel;
    refusal.clear();
    bool outOfMemory = false;
    try {
        importFile(path, negate);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    sharedControlPoints.clear();
    walkedAncestors.clear();
    if (sdkObjectsLive) manager->Destroy();
    sdkObjectsLive = false;
    if (outOfMemory) refusal = kNoMemory;
    if (refusal.empty()) return;
    // A file is loaded whole or not at all.
    dropModelsAfter(lastBefore);
    std::printf("Model file %s could not be loaded: %s\n", path, refusal.c_str());
    WorkingFolderNotice::fileUnopened(path);
}

void ModelImporter::importFile(const char* path, bool negate) {
    checkDebugHeap();
    negateNormals = negate;
    // A second load on the same importer gets SDK objects of its own.
    if (!sdkObjectsLive) createSdkObjects();
    // The two messages below do not say which file or why; the last line
    // does, with the first reason (an import after a failed initialise can
    // only say that it was not initialised).
    bool initialised = importer->Initialize(path, -1, manager->GetIOSettings());
    if (!initialised) {
        std::printf("Probleme beim Initialiesieren des Files.\n");
        refusal = importer->GetLastErrorString();
    }
    manager->SetIOSettings(KFbxIOSettings::Create(manager, IOSROOT));
    bool imported = importer->Import(scene, false);
    if (!imported) {
        std::printf("Probleme beim Importieren des Files in die Szene.\n");
        if (initialised) refusal = importer->GetLastErrorString();
    }
    // The SDK importer holds the file's bytes, which the scene no longer
    // needs; they go before the Models are filled, not after.
    importer->Destroy();
    checkDebugHeap();
    traverseScene(scene);
}

void ModelImporter::dropModelsAfter(Model* kept) {
    Model* model = kept != nullptr ? kept->getNext() : firstModel;
    while (model != nullptr) {
        Model* next = model->getNext();
        delete model;
        model = next;
    }
    if (kept != nullptr)
        kept->setNext(nullptr);
    else
        firstModel = nullptr;
    lastModel = kept;
}

bool ModelImporter::refuse(const std::string& reason) {
    if (refusal.empty()) refusal = reason;
    return false;
}

void ModelImporter::traverseScene(KFbxScene* walked) {
    KFbxNode* root = walked->GetRootNode();
    if (root == nullptr) return;
    for (int i = 0; i < root->GetChildCount(); ++i) traverseNode(root->GetChild(i));
}

// The walk keeps the global transform of each node whose children it walks,
// so that a node's own takes one product, not one for each of its
// ancestors: a file may hang thousands of meshes as deep as the tree goes.
void ModelImporter::traverseNode(KFbxNode* node) {
    printNode(node);
    if (node->GetChildCount() == 0) return;
    walkedAncestors.emplace_back(node, getGlobalTransform(node));
    for (int i = 0; i < node->GetChildCount() && refusal.empty(); ++i) traverseNode(node->GetChild(i));
    walkedAncestors.pop_back();
}

void ModelImporter::printNode(KFbxNode* node) {
    std::printf("%s\n", node->GetName());
    KFbxNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute == nullptr) {
        std::printf(" (No node attribute type)\n");
        return;
    }
    switch (attribute->GetAttributeType()) {
    case KFbxNodeAttribute::eMARKER: std::printf(" (Marker)\n"); break;
    case KFbxNodeAttribute::eSKELETON: std::printf(" (Skeleton)\n"); break;
    case KFbxNodeAttribute::eMESH:
        std::printf(" (Mesh)\n");
        addMesh(node);
        break;
    case KFbxNodeAttribute::eCAMERA: std::printf(" (Camera)\n"); break;
    case KFbxNodeAttribute::eLIGHT: std::printf(" (Light)\n"); break;
    case KFbxNodeAttribute::eTRIM_NURBS_SURFACE: std::printf(" (Trim nurbs surface)\n"); break;
    case KFbxNodeAttribute::eBOUNDARY: std::printf(" (Boundary)\n"); break;
    default: break;
    }
}

// The Model's record is counted before it is made, its arrays when they
// are; once the load is refused, no further Model is made.
void ModelImporter::addMesh(KFbxNode* node) {
    KFbxMesh* mesh = node->GetMesh();
    if (mesh == nullptr || !refusal.empty()) return;
    if (sdkObjectsLive && !scene->GetImportBudget().take(sizeof(Model), FbxImportBudget::Models)) {
        refuse(scene->GetImportBudget().refusal());
        return;
    }
    appendModel();
    if (extractMesh(mesh, node)) loadMaterials(node);
}

// Each texture found on a material's diffuse colour would replace the one
// before it at once, its image and GL texture alike, so only the one that
// stands is loaded: the last texture of the last material that has one.
// A file may name thousands of textures; the Model is made once.
void ModelImporter::loadMaterials(KFbxNode* node) {
    std::printf("\n");
    KFbxTexture* last = nullptr;
    const int materials = node->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId);
    for (int i = 0; i < materials; ++i) {
        KFbxObject* material = node->GetSrcObject(KFbxSurfaceMaterial::ClassId, i);
        if (material == nullptr) continue;
        KFbxProperty diffuse = material->FindProperty(KFbxSurfaceMaterial::sDiffuse);
        if (!diffuse.IsValid()) continue;
        const int textures = diffuse.GetSrcObjectCount(KFbxTexture::ClassId);
        for (int j = 0; j < textures; ++j)
            if (KFbxTexture* texture = KFbxCast<KFbxTexture>(diffuse.GetSrcObject(KFbxTexture::ClassId, j)))
                last = texture;
    }
    if (last != nullptr) lastModel->createTexture(imageLoader->loadImage(last->GetRelativeFileName()));
}

KFbxXMatrix ModelImporter::getGlobalTransform(KFbxNode* node) {
    fbxDouble3 t = node->LclTranslation.Get();
    fbxDouble3 r = node->LclRotation.Get();
    fbxDouble3 s = node->LclScaling.Get();
    KFbxXMatrix translation, rotation, scaling;
    translation.SetIdentity();
    translation.SetT(KFbxVector4(t[0], t[1], t[2]));
    rotation.SetIdentity();
    rotation.SetR(KFbxVector4(r[0], r[1], r[2]));
    scaling.SetIdentity();
    scaling.SetS(KFbxVector4(s[0], s[1], s[2]));
    KFbxXMatrix local = translation * rotation * scaling;
    KFbxNode* parent = node->GetParent();
    if (parent == nullptr) return local;
    if (!walkedAncestors.empty() && walkedAncestors.back().first == parent) return walkedAncestors.back().second * local;
    return getGlobalTransform(parent) * local;
}

bool ModelImporter::extractMesh(KFbxMesh* mesh, KFbxNode* node) {
    if (!refusal.empty()) return false;
    try {
        return fillModel(mesh, node);
    } catch (const std::bad_alloc&) {
        emptyModel(lastModel);
        return refuse(kNoMemory);
    }
}

bool ModelImporter::fillModel(KFbxMesh* mesh, KFbxNode* node) {
    Model* model = lastModel;
    checkDebugHeap();
    const int n = mesh->GetPolygonVertexCount();
    const int pointCount = mesh->GetControlPointsCount();
    // The Model's arrays, the last corner of every control point, and the
    // file's control points of a mesh that several nodes share, kept aside
    // at its first bake.
    const bool keptAside = mesh->GetNodeCount() > 1 && sharedControlPoints.count(mesh) == 0;
    const uint64_t bytes = Model::arrayBytes(n, pointCount) + uint64_t(pointCount) * sizeof(int) +
                           (keptAside ? uint64_t(pointCount) * sizeof(KFbxVector4) + 128 : 0);
    if (sdkObjectsLive && !scene->GetImportBudget().take(bytes, FbxImportBudget::Models))
        return refuse(scene->GetImportBudget().refusal());
    restoreSharedControlPoints(mesh);
    KFbxVector4* points = mesh->GetControlPoints();
    if (node == nullptr) node = mesh->GetNode(0);
    KFbxXMatrix global = node != nullptr ? getGlobalTransform(node) : KFbxXMatrix();
    KFbxVector4 rotation = global.GetR();
    checkDebugHeap();
    forEachSlice(pointCount, [&](int first, int end) {
        for (int i = first; i < end; ++i) points[i] = global.MultT(points[i]);
    });
    checkDebugHeap();

    model->setControlPointCount(pointCount);
    model->setPolygonVertexCount(n);
    model->allocateArrays();
    checkDebugHeap();

    forEachSlice(pointCount, [&](int first, int end) {
        for (int i = first; i < end; ++i) model->controlPoints[i] = glm::vec4(toVec3(points[i]), 1.0f);
    });
    const int* polygonVertices = mesh->GetPolygonVertices();
    if (n > 0) std::memcpy(model->controlPointIndices, polygonVertices, sizeof(int) * static_cast<size_t>(n));
    checkDebugHeap();

    // A mesh without layer 0, or whose layer 0 lacks normals or texture
    // coordinates, skips the steps that need them.
    KFbxLayer* layer0 = mesh->GetLayer(0);
    const KFbxLayerElementNormal* normals0 = layer0 ? layer0->GetNormals() : nullptr;
    const KFbxLayerElementUV* uvs0 = layer0 ? layer0->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
    copyControlPointNormals(model, normals0, n);
    if (uvs0 != nullptr && uvs0->GetDirectArray().GetCount() > n) std::printf("buffer overflow INC uvVectorsB\n");
    checkDebugHeap();
    fillPolygonVertices(mesh, rotation);
    checkDebugHeap();
    return true;
}

void ModelImporter::restoreSharedControlPoints(KFbxMesh* mesh) {
    if (mesh->GetNodeCount() < 2) return;
    KFbxVector4* points = mesh->GetControlPoints();
    const int count = mesh->GetControlPointsCount();
    auto kept = sharedControlPoints.find(mesh);
    if (kept == sharedControlPoints.end())
        sharedControlPoints.emplace(mesh, std::vector<KFbxVector4>(points, points + count));
    else
        std::copy(kept->second.begin(), kept->second.end(), points);
}

// Position, texture coordinate and normal of every polygon vertex. Each
// layer's modes decide whether it gives a value, the same for every polygon
// vertex, so the last layer that gives one is the one whose values stand;
// without one the entries are zero.
void ModelImporter::fillPolygonVertices(KFbxMesh* mesh, const KFbxVector4& rotation) {
    Model* model = lastModel;
    const NormalTurn turn(rotation);
    const int n = mesh->GetPolygonVertexCount();
    const int* polygonVertices = mesh->GetPolygonVertices();

    KFbxLayer* layer0 = mesh->GetLayer(0);
    const KFbxLayerElementNormal* normals0 = layer0 ? layer0->GetNormals() : nullptr;
    EntryReader<KFbxVector2> uvs;
    bool uvsGiven = false;
    NormalSource normals;
    for (int l = 0; l < mesh->GetLayerCount(); ++l) {
        KFbxLayer* layer = mesh->GetLayer(l);
        uvsGiven = uvReader(layer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES), uvs) || uvsGiven;
        NormalSource source = normalSource(layer->GetNormals(), normals0);
        if (source.rule != NormalSource::None) normals = source;
    }

    // A large file's mesh holds about as much as its Model, so each kind of
    // value is filled in its own pass and the mesh's arrays of it are given
    // back before the next kind is written: normals (the largest), then
    // texture coordinates, then positions.
    forEachSlice(n, [&](int first, int end) {
        fillNormals(normals, turn, negateNormals, polygonVertices, model->normals, first, end);
    });
    releaseNormals(mesh);
    forEachSlice(n, [&](int first, int end) {
        if (uvsGiven)
            for (int m = first; m < end; ++m) model->uvs[m] = toVec2(uvs.at(m, polygonVertices[m]));
        else
            zeroArray(model->uvs + first, end - first);
    });
    fillControlPointUVs(model, mesh, layer0 ? layer0->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr, n);
    releaseUVs(mesh);
    forEachSlice(n, [&](int first, int end) {
        // The control points are already in world space, as floats.
        for (int m = first; m < end; ++m) model->positions[m] = model->controlPoints[polygonVertices[m]];
    });
}
