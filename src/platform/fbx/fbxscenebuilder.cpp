#include "fbxscenebuilder.h"

#include <utility>
#include <vector>

#include "fbxmeshbuilder.h"
#include "kfbxmesh.h"
#include "kfbxnode.h"
#include "kfbxscene.h"
#include "kfbxsurfacematerial.h"
#include "kfbxtexture.h"

namespace {

// Binary files write "Name\0\1Class", text files "Class::Name".
std::string objectName(const std::string& stored) {
    size_t binarySeparator = stored.find(std::string("\0\1", 2));
    if (binarySeparator != std::string::npos) return stored.substr(0, binarySeparator);
    size_t textSeparator = stored.find("::");
    if (textSeparator != std::string::npos) return stored.substr(textSeparator + 2);
    return stored;
}

KFbxNodeAttribute::EAttributeType attributeTypeOf(const std::string& subclass) {
    static const std::pair<const char*, KFbxNodeAttribute::EAttributeType> kinds[] = {
        {"Null", KFbxNodeAttribute::eNULL},
        {"Marker", KFbxNodeAttribute::eMARKER},
        {"LimbNode", KFbxNodeAttribute::eSKELETON},
        {"Limb", KFbxNodeAttribute::eSKELETON},
        {"Root", KFbxNodeAttribute::eSKELETON},
        {"Skeleton", KFbxNodeAttribute::eSKELETON},
        {"Mesh", KFbxNodeAttribute::eMESH},
        {"Nurb", KFbxNodeAttribute::eNURB},
        {"Patch", KFbxNodeAttribute::ePATCH},
        {"Camera", KFbxNodeAttribute::eCAMERA},
        {"CameraStereo", KFbxNodeAttribute::eCAMERA_STEREO},
        {"CameraSwitcher", KFbxNodeAttribute::eCAMERA_SWITCHER},
        {"Light", KFbxNodeAttribute::eLIGHT},
        {"OpticalReference", KFbxNodeAttribute::eOPTICAL_REFERENCE},
        {"OpticalMarker", KFbxNodeAttribute::eOPTICAL_MARKER},
        {"NurbsCurve", KFbxNodeAttribute::eNURBS_CURVE},
        {"TrimNurbsSurface", KFbxNodeAttribute::eTRIM_NURBS_SURFACE},
        {"Boundary", KFbxNodeAttribute::eBOUNDARY},
        {"NurbsSurface", KFbxNodeAttribute::eNURBS_SURFACE},
        {"Shape", KFbxNodeAttribute::eSHAPE},
        {"LodGroup", KFbxNodeAttribute::eLODGROUP},
        {"SubDiv", KFbxNodeAttribute::eSUBDIV},
    };
    for (const auto& kind : kinds)
        if (subclass == kind.first) return kind.second;
    return KFbxNodeAttribute::eUNIDENTIFIED;
}

// `P: "Lcl Translation", "Lcl Translation", "", "A", x, y, z`
bool readDouble3(const FbxRecord& property, fbxDouble3& out) {
    for (size_t k = 0; k < 3; ++k) {
        const FbxValue* v = property.value(4 + k);
        if (v == nullptr || !v->isNumber()) return false;
        out[static_cast<int>(k)] = v->asReal();
    }
    return true;
}

} // namespace

bool FbxSceneBuilder::fail(const std::string& reason) {
    if (message.empty()) message = reason;
    return false;
}

bool FbxSceneBuilder::build(FbxRecord& file) {
    objectsById.clear();
    if (!checkVersion(file)) return false;
    if (FbxRecord* objects = file.child("Objects"))
        for (FbxRecord& record : objects->children)
            if (!readObject(record)) return false;
    if (const FbxRecord* connections = file.child("Connections"))
        for (const FbxRecord& record : connections->children)
            if (record.name == "C" && !readConnection(record)) return false;
    return checkNodeDepth();
}

// FBX 6 files describe their scene in another way, which is not read.
bool FbxSceneBuilder::checkVersion(const FbxRecord& file) {
    const FbxRecord* header = file.child("FBXHeaderExtension");
    const FbxRecord* version = header ? header->child("FBXVersion") : nullptr;
    const FbxValue* number = version ? version->value(0) : nullptr;
    if (number != nullptr && number->isNumber() && number->asInteger() < 7000)
        return fail("FBX files before version 7 are not read");
    return true;
}

bool FbxSceneBuilder::readObject(FbxRecord& record) {
    static const char* const kinds[] = {"Model", "Geometry", "NodeAttribute", "Material", "Texture"};
    bool wanted = false;
    for (const char* kind : kinds) wanted = wanted || record.name == kind;
    if (!wanted) return true;
    const FbxValue* id = record.value(0);
    const FbxValue* storedName = record.value(1);
    const FbxValue* subclass = record.value(2);
    if (id == nullptr || !id->isNumber() || storedName == nullptr || !storedName->isString())
        return fail(record.name + " object without id and name");
    if (objectsById.count(id->asInteger()) != 0) return fail("two objects share an id");
    std::string sub = (subclass && subclass->isString()) ? subclass->asString() : std::string();
    KFbxObject* object = makeObject(record, objectName(storedName->asString()), sub);
    if (object == nullptr) return false;
    objectsById[id->asInteger()] = object;
    return true;
}

KFbxObject* FbxSceneBuilder::makeObject(FbxRecord& record, const std::string& name,
                                        const std::string& subclass) {
    KFbxSdkManager* manager = scene->GetFbxSdkManager();
    if (record.name == "Model") return makeNode(record, name);
    if (record.name == "Material") return makeMaterial(record, name);
    if (record.name == "Texture") return makeTexture(record, name);
    if (record.name == "Geometry" && subclass == "Mesh") {
        FbxMeshBuilder meshBuilder(scene);
        KFbxMesh* mesh = meshBuilder.build(record, name);
        if (mesh == nullptr) fail("mesh " + name + ": " + meshBuilder.error());
        return mesh;
    }
    KFbxNodeAttribute* attribute = KFbxNodeAttribute::Create(manager, name.c_str(), attributeTypeOf(subclass));
    scene->AddContent(attribute);
    return attribute;
}

KFbxNode* FbxSceneBuilder::makeNode(const FbxRecord& record, const std::string& name) {
    KFbxNode* node = KFbxNode::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(node);
    const FbxRecord* properties = record.child("Properties70");
    if (properties == nullptr) return node;
    for (const FbxRecord& property : properties->children) {
        const FbxValue* propertyName = property.value(0);
        if (property.name != "P" || propertyName == nullptr) continue;
        KFbxTypedProperty<fbxDouble3>* target = nullptr;
        if (propertyName->asString() == "Lcl Translation") target = &node->LclTranslation;
        if (propertyName->asString() == "Lcl Rotation") target = &node->LclRotation;
        if (propertyName->asString() == "Lcl Scaling") target = &node->LclScaling;
        if (target == nullptr) continue;
        fbxDouble3 value;
        if (!readDouble3(property, value)) {
            fail("node " + name + ": " + propertyName->asString() + " without three numbers");
            return nullptr;
        }
        target->Set(value);
    }
    return node;
}

KFbxObject* FbxSceneBuilder::makeMaterial(const FbxRecord& record, const std::string& name) {
    KFbxSurfaceMaterial* material = KFbxSurfaceMaterial::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(material);
    if (const FbxRecord* properties = record.child("Properties70"))
        for (const FbxRecord& property : properties->children) {
            const FbxValue* propertyName = property.value(0);
            if (property.name == "P" && propertyName && propertyName->isString())
                material->AddProperty(propertyName->asString());
        }
    return material;
}

KFbxObject* FbxSceneBuilder::makeTexture(const FbxRecord& record, const std::string& name) {
    KFbxTexture* texture = KFbxTexture::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(texture);
    texture->SetRelativeFileName(record.childString("RelativeFilename").c_str());
    texture->SetFileName(record.childString("FileName").c_str());
    return texture;
}

KFbxObject* FbxSceneBuilder::objectOf(const FbxValue* id) const {
    if (id == nullptr || !id->isNumber()) return nullptr;
    auto found = objectsById.find(id->asInteger());
    return found == objectsById.end() ? nullptr : found->second;
}

// `C: "OO", child, parent` and `C: "OP", child, parent, "Property"`.
// Links between objects the import does not use are passed over.
bool FbxSceneBuilder::readConnection(const FbxRecord& record) {
    const FbxValue* type = record.value(0);
    const FbxValue* parentId = record.value(2);
    if (type == nullptr || !type->isString() || parentId == nullptr || !parentId->isNumber())
        return fail("connection without type, child and parent");
    KFbxObject* child = objectOf(record.value(1));
    KFbxObject* parent = parentId->asInteger() == 0 ? scene->GetRootNode() : objectOf(parentId);
    if (child == nullptr || parent == nullptr) return true;
    if (type->asString() == "OP") {
        const FbxValue* property = record.value(3);
        if (property && property->isString() && KFbxCast<KFbxTexture>(child) && KFbxCast<KFbxSurfaceMaterial>(parent))
            parent->ConnectPropertySrcObject(property->asString(), child);
        return true;
    }
    KFbxNode* parentNode = KFbxCast<KFbxNode>(parent);
    if (type->asString() != "OO" || parentNode == nullptr) return true;
    if (KFbxNode* childNode = KFbxCast<KFbxNode>(child)) {
        if (!parentNode->AddChild(childNode)) return fail("node " + std::string(childNode->GetName()) + " has two parents or is its own ancestor");
    } else if (KFbxNodeAttribute* attribute = KFbxCast<KFbxNodeAttribute>(child)) {
        if (parentNode->GetNodeAttribute() == nullptr) parentNode->SetNodeAttribute(attribute);
    } else if (KFbxCast<KFbxSurfaceMaterial>(child)) {
        parentNode->ConnectSrcObject(child);
    }
    return true;
}

bool FbxSceneBuilder::checkNodeDepth() {
    std::vector<std::pair<const KFbxNode*, int>> pending{{scene->GetRootNode(), 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxNodeDepth) return fail("node tree too deep");
        for (int i = 0; i < node->GetChildCount(); ++i) pending.emplace_back(node->GetChild(i), depth + 1);
    }
    return true;
}
