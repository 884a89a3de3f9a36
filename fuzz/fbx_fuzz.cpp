// Feeds arbitrary bytes to the FBX reader, walks whatever scene it built
// and runs the model import's mesh extraction on every mesh node, so a
// damaged file that slips past the reader's checks shows up as a read or
// write outside the data. (Materials are left out: textures need a GL
// context.) The bytes are then read once more with a budget that has room
// for little more than they are, so that the reader is refused wherever it
// asks for memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "fbxbinaryparser.h"
#include "fbxscenebuilder.h"
#include "fbxsdk.h"
#include "fbxtextparser.h"

namespace {

// Stops the run when the reader hands out something the import could not use safely.
void require(bool condition) {
    if (!condition) std::abort();
}

void walkMesh(KFbxMesh* mesh) {
    const int points = mesh->GetControlPointsCount();
    KFbxVector4* controlPoints = mesh->GetControlPoints();
    const int* polygonVertices = mesh->GetPolygonVertices();
    const int n = mesh->GetPolygonVertexCount();
    double sum = 0.0;
    for (int m = 0; m < n; ++m) {
        require(polygonVertices[m] >= 0 && polygonVertices[m] < points);
        sum += controlPoints[polygonVertices[m]][0];
    }
    int position = 0;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        require(mesh->GetPolygonVertexIndex(p) == position);
        for (int v = 0; v < mesh->GetPolygonSize(p); ++v, ++position) {
            require(mesh->GetPolygonVertex(p, v) == polygonVertices[position]);
            KFbxVector4 normal;
            if (mesh->GetPolygonVertexNormal(p, v, normal)) sum += normal[1];
        }
    }
    require(position == n);
    for (int l = 0; l < mesh->GetLayerCount(); ++l) {
        KFbxLayer* layer = mesh->GetLayer(l);
        if (KFbxLayerElementNormal* normals = layer->GetNormals())
            for (int i = 0; i < normals->GetIndexArray().GetCount(); ++i)
                sum += normals->GetDirectArray().GetAt(normals->GetIndexArray().GetAt(i))[2];
        if (KFbxLayerElementUV* uvs = layer->GetUVs())
            for (int i = 0; i < uvs->GetIndexArray().GetCount(); ++i)
                sum += uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(i))[0];
    }
    if (sum == 12345.0) std::abort();  // keeps the reads from being optimised away
}

// The arrays of an extracted Model hold what their users rely on.
void checkModel(const Model* model) {
    for (int m = 0; m < model->getPolygonVertexCount(); ++m) {
        int c = model->getControlPointIndices()[m];
        require(c >= 0 && c < model->getControlPointCount());
        require(model->getPositions()[m].w == 1.0f);
    }
}

void walkNode(ModelImporter& import, KFbxNode* node, int depth) {
    require(depth <= FbxSceneBuilder::kMaxNodeDepth);
    volatile double keep = node->LclTranslation.Get()[0] + node->LclRotation.Get()[1] + node->LclScaling.Get()[2];
    (void)keep;
    if (KFbxMesh* mesh = node->GetMesh()) {
        require(mesh->GetNode(0) != nullptr);
        walkMesh(mesh);
        import.appendModel();
        import.extractMesh(mesh, node);  // placed by this node, as the game places it
        checkModel(import.lastModel);
    }
    for (int i = 0; i < node->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId); ++i) {
        KFbxProperty diffuse = node->GetSrcObject(KFbxSurfaceMaterial::ClassId, i)->FindProperty("DiffuseColor");
        for (int j = 0; diffuse.IsValid() && j < diffuse.GetSrcObjectCount(KFbxTexture::ClassId); ++j)
            require(KFbxCast<KFbxTexture>(diffuse.GetSrcObject(KFbxTexture::ClassId, j))->GetRelativeFileName() != nullptr);
    }
    for (int i = 0; i < node->GetChildCount(); ++i) {
        require(node->GetChild(i)->GetParent() == node);
        walkNode(import, node->GetChild(i), depth + 1);
    }
}

// Room for eight bytes a byte of input: a record, a string or a run of
// scalar values kept takes more than that, a plain array less.
void readUnderATightBudget(const uint8_t* data, size_t size) {
    const bool binary = FbxBinaryParser::hasSignature(data, size);
    FbxImportBudget budget(size, binary ? FbxImportBudget::Binary : FbxImportBudget::Text);
    budget.take(budget.limit() - std::min<uint64_t>(budget.limit(), uint64_t(size) * 8), FbxImportBudget::Records);
    FbxRecord root;
    if (binary) {
        FbxBinaryParser parser;
        parser.setBudget(&budget);
        require(parser.parse(data, size, root) || !parser.error().empty());
    } else {
        FbxTextParser parser;
        parser.setBudget(&budget);
        require(parser.parse(reinterpret_cast<const char*>(data), size, root) || !parser.error().empty());
    }
    require(budget.taken() <= budget.limit());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModelImporter import;
    bool imported = import.importer->InitializeFromMemory(data, size) && import.importer->Import(import.scene);
    if (!imported) require(import.scene->GetRootNode()->GetChildCount() == 0);
    import.negateNormals = size % 2 == 1;
    walkNode(import, import.scene->GetRootNode(), 0);
    readUnderATightBudget(data, size);
    return 0;  // the importer's destructor frees the Models and the scene
}
