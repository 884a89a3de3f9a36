#include "fbxscenebuilder.h"

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fbxmeshbuilder.h"
#include "kfbxmesh.h"
#include "kfbxnode.h"
#include "kfbxscene.h"
#include "kfbxsurfacematerial.h"
#include "kfbxtexture.h"

namespace {

// An object's name, and its key "Class::Name" by which 6.x links name it.
struct ObjectName {
    std::string name, key;
};

// Binary 7.x files write "Name\0\1Class", text files and binary 6.x files
// "Class::Name".
ObjectName splitName(const std::string& stored) {
    const size_t binarySeparator = stored.find(std::string("\0\1", 2));
    if (binarySeparator != std::string::npos) {
        std::string name = stored.substr(0, binarySeparator);
        return {name, stored.substr(binarySeparator + 2) + "::" + name};
    }
    const size_t textSeparator = stored.find("::");
    return {textSeparator == std::string::npos ? stored : stored.substr(textSeparator + 2), stored};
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

// The three numbers of a transform property: `P: "Lcl Translation",
// "Lcl Translation", "", "A", x, y, z` (7.x) or `Property: "Lcl Translation",
// "Lcl Translation", "A+", x, y, z` (6.x): the first three numbers after the
// name and the type.
bool readDouble3(const FbxRecord& property, fbxDouble3& out) {
    int found = 0;
    for (size_t k = 2; k < property.values.size() && found < 3; ++k) {
        const FbxValue& v = property.values[k];
        if (v.isNumber()) out[found++] = v.asReal();
        else if (found > 0 || !v.isString()) return false;
    }
    return found == 3;
}

// Properties70 with P records (7.x) or Properties60 with Property records (6.x).
template <typename Visit> void forEachProperty(const FbxRecord& record, const Visit& visit) {
    static const std::pair<const char*, const char*> lists[] = {{"Properties70", "P"}, {"Properties60", "Property"}};
    for (const auto& list : lists) {
        const FbxRecord* properties = record.child(list.first);
        if (properties == nullptr) continue;
        for (const FbxRecord& property : properties->children) {
            const FbxValue* propertyName = property.value(0);
            if (property.name == list.second && propertyName != nullptr && propertyName->isString())
                visit(property, propertyName->asString());
        }
    }
}

// What a scene object takes besides its own class: malloc's header and
// rounding, its slots in the manager's and the scene's lists of objects
// (lists that double as they grow: at most four pointers an object each,
// counting the buffers they leave behind) and its entry in the builder's
// look-up by id or name (a node of the hash table and the buckets, which
// double too).
const uint64_t kObjectShare = 16 + 2 * 4 * sizeof(void*) + 48 + 4 * sizeof(void*);
// A link: its slot in the list it joins (four pointers, as above) and its
// entry in the builder's set of links or of node heights (a hash node with
// both ends, the property's name and the hash, and the buckets).
const uint64_t kLinkShare = 4 * sizeof(void*) + 80 + 4 * sizeof(void*);
// A property of an object: its name in the object's set of names or its
// list of sources in the object's map of them (a hash node and the buckets).
const uint64_t kPropertyShare = 128;
// The two tables themselves, with their first buckets, which an object
// makes with its first property of its own.
const uint64_t kPropertyTables = sizeof(std::unordered_set<std::string>) +
                                 sizeof(std::unordered_map<std::string, FbxSourceList>) + 16 + 32 * sizeof(void*);

// The name of an object, or of a property, is kept twice at most (by the
// object and as a key), each beyond what fits in the string itself.
uint64_t nameBytes(const std::string& name) { return 2 * FbxValue::textBytes(name.size() + sizeof("Material::")); }

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

} // namespace

bool FbxSceneBuilder::wantsRecord(int depth, const std::string& parentName, const std::string& name) {
    // A top-level Model is kept without its contents: it tells a file
    // before 6.0 (see checkVersion).
    if (depth == 0) return isOneOf(name, {"FBXHeaderExtension", "Objects", "Connections", "Model"});
    if (depth == 1 && parentName == "FBXHeaderExtension") return name == "FBXVersion";
    if (depth == 1 && parentName == "Model") return false;
    if (depth == 1 && parentName == "Objects")
        return isOneOf(name, {"Model", "Geometry", "NodeAttribute", "Material", "Texture"});
    if (depth == 2)
        return isOneOf(name, {"Properties70", "Properties60", "Vertices", "PolygonVertexIndex", "LayerElementNormal",
                              "LayerElementUV", "Layer", "RelativeFilename", "FileName"});
    return true;
}

bool FbxSceneBuilder::fail(const std::string& reason) {
    if (message.empty()) message = reason;
    return false;
}

bool FbxSceneBuilder::take(uint64_t bytes) {
    FbxImportBudget& budget = scene->GetImportBudget();
    return budget.take(bytes, FbxImportBudget::SceneObjects) || fail(budget.refusal());
}

bool FbxSceneBuilder::takeObject(size_t objectBytes, const std::string& name) {
    return take(objectBytes + kObjectShare + nameBytes(name));
}

size_t FbxSceneBuilder::LinkHash::operator()(const Link& link) const {
    const size_t ends = std::hash<const void*>()(link.child) * 31 + std::hash<const void*>()(link.parent);
    return ends * 31 + std::hash<std::string>()(link.property);
}

bool FbxSceneBuilder::newLink(const KFbxObject* child, const KFbxObject* parent, const std::string& property) {
    Link link{child, parent, property};
    if (links.count(link) != 0 || !take(kLinkShare + nameBytes(property))) return false;
    links.insert(std::move(link));
    return true;
}

// The first link to a property makes its list of sources (and perhaps the
// object's tables of its own properties).
bool FbxSceneBuilder::linkToProperty(KFbxObject* parent, const std::string& property, KFbxObject* child) {
    if (!newLink(child, parent, property)) return message.empty();
    if (parent->PropertySources(property) == nullptr && !take(kPropertyTables + kPropertyShare + nameBytes(property)))
        return false;
    parent->ConnectPropertySrcObject(property, child);
    return true;
}

std::string FbxSceneBuilder::tooOld(int64_t version) {
    return "FBX files before version 6.0 are not read (version " + std::to_string(version) + ")";
}

// Files before 6.0 keep their Models at the top level, with neither Objects
// nor Connections; read as a later file they would be an empty scene.
bool FbxSceneBuilder::checkVersion(const FbxRecord& file) {
    const FbxRecord* header = file.child("FBXHeaderExtension");
    const FbxRecord* versionRecord = header ? header->child("FBXVersion") : nullptr;
    const FbxValue* version = versionRecord ? versionRecord->value(0) : nullptr;
    if (version != nullptr && version->isNumber() && version->asInteger() < kFirstVersion)
        return fail(tooOld(version->asInteger()));
    if (file.child("Objects") == nullptr && file.child("Model") != nullptr)
        return fail("FBX files before version 6.0 are not read (Models outside an Objects section)");
    return true;
}

bool FbxSceneBuilder::build(FbxRecord& file) {
    objectsById.clear();
    objectsByName.clear();
    nodeTextures.clear();
    heights.clear();
    links.clear();
    if (!checkVersion(file)) return false;
    if (FbxRecord* objects = file.child("Objects"))
        for (FbxRecord& record : objects->children)
            if (!readObject(record)) return false;
    if (const FbxRecord* connections = file.child("Connections"))
        for (const FbxRecord& record : connections->children)
            if ((record.name == "C" || record.name == "Connect") && !readConnection(record)) return false;
    return attachTexturesOfNodes();
}

// `Kind: id, "name", "subclass"` (7.x) or `Kind: "Class::name", "subclass"`
// (6.x). An object without either cannot be linked to and is passed over,
// as is one whose id or name an earlier object has taken.
bool FbxSceneBuilder::readObject(FbxRecord& record) {
    const FbxValue* first = record.value(0);
    if (first == nullptr) return true;
    const bool namedLayout = first->isString();
    const FbxValue* storedName = namedLayout ? first : record.value(1);
    const FbxValue* subclass = record.value(namedLayout ? 1 : 2);
    if (storedName == nullptr || !storedName->isString() || (!namedLayout && !first->isNumber())) return true;
    const ObjectName name = splitName(storedName->asString());
    if (namedLayout ? objectsByName.count(name.key) != 0 : objectsById.count(first->asInteger()) != 0) return true;
    std::string sub = (subclass && subclass->isString()) ? subclass->asString() : std::string();
    KFbxObject* object = makeObject(record, name.name, sub, namedLayout);
    if (object == nullptr) return false;
    if (namedLayout)
        objectsByName[name.key] = object;
    else
        objectsById[first->asInteger()] = object;
    return true;
}

KFbxObject* FbxSceneBuilder::makeObject(FbxRecord& record, const std::string& name, const std::string& subclass,
                                        bool namedLayout) {
    if (record.name == "Model") return makeNode(record, name, subclass, namedLayout);
    if (record.name == "Material") return makeMaterial(record, name);
    if (record.name == "Texture") return makeTexture(record, name);
    if (record.name == "Geometry" && subclass == "Mesh") return makeMesh(record, name);
    return makeAttribute(name, subclass);
}

KFbxObject* FbxSceneBuilder::makeAttribute(const std::string& name, const std::string& subclass) {
    if (!takeObject(sizeof(KFbxNodeAttribute), name)) return nullptr;
    KFbxNodeAttribute* attribute =
        KFbxNodeAttribute::Create(scene->GetFbxSdkManager(), name.c_str(), attributeTypeOf(subclass));
    scene->AddContent(attribute);
    return attribute;
}

KFbxObject* FbxSceneBuilder::makeMesh(FbxRecord& record, const std::string& name) {
    if (!takeObject(sizeof(KFbxMesh), name)) return nullptr;
    FbxMeshBuilder meshBuilder(scene);
    KFbxMesh* mesh = meshBuilder.build(record, name);
    if (mesh == nullptr) fail("mesh " + name + ": " + meshBuilder.error());
    return mesh;
}

// A 6.x node carries its attribute itself: a mesh's geometry sits in the
// node's own record, and any other kind is told by the subclass.
KFbxNode* FbxSceneBuilder::makeNode(FbxRecord& record, const std::string& name, const std::string& subclass,
                                    bool namedLayout) {
    if (!takeObject(sizeof(KFbxNode), name)) return nullptr;
    KFbxNode* node = KFbxNode::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(node);
    if (!readTransforms(record, node)) return nullptr;
    if (!namedLayout || subclass.empty()) return node;
    // A mesh node without geometry of its own may still be given a mesh by a link.
    if (subclass == "Mesh" && record.child("Vertices") == nullptr) return node;
    KFbxObject* attribute = subclass == "Mesh" ? makeMesh(record, name) : makeAttribute(name, subclass);
    if (attribute == nullptr) return nullptr;
    node->SetNodeAttribute(KFbxCast<KFbxNodeAttribute>(attribute));
    return node;
}

bool FbxSceneBuilder::readTransforms(const FbxRecord& record, KFbxNode* node) {
    bool sound = true;
    forEachProperty(record, [&](const FbxRecord& property, const std::string& propertyName) {
        KFbxTypedProperty<fbxDouble3>* target = nullptr;
        if (propertyName == "Lcl Translation") target = &node->LclTranslation;
        if (propertyName == "Lcl Rotation") target = &node->LclRotation;
        if (propertyName == "Lcl Scaling") target = &node->LclScaling;
        fbxDouble3 value;
        if (target == nullptr || !sound) return;
        if (!readDouble3(property, value)) {
            sound = fail("node " + std::string(node->GetName()) + ": " + propertyName + " without three numbers");
            return;
        }
        target->Set(value);
    });
    return sound;
}

// A material has the properties its file lists, each name once; the
// standard ones it has anyway cost nothing more.
KFbxObject* FbxSceneBuilder::makeMaterial(const FbxRecord& record, const std::string& name) {
    if (!takeObject(sizeof(KFbxSurfaceMaterial), name)) return nullptr;
    KFbxSurfaceMaterial* material = KFbxSurfaceMaterial::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(material);
    bool sound = true, first = true;
    forEachProperty(record, [&](const FbxRecord&, const std::string& propertyName) {
        if (!sound || material->HasProperty(propertyName)) return;
        sound = take((first ? kPropertyTables : 0) + kPropertyShare + nameBytes(propertyName));
        first = false;
        if (sound) material->AddProperty(propertyName);
    });
    return sound ? material : nullptr;
}

KFbxObject* FbxSceneBuilder::makeTexture(const FbxRecord& record, const std::string& name) {
    const std::string relativeFileName = record.childString("RelativeFilename");
    const std::string fileName = record.childString("FileName");
    if (!takeObject(sizeof(KFbxTexture) + nameBytes(relativeFileName) + nameBytes(fileName), name)) return nullptr;
    KFbxTexture* texture = KFbxTexture::Create(scene->GetFbxSdkManager(), name.c_str());
    scene->AddContent(texture);
    texture->SetRelativeFileName(relativeFileName.c_str());
    texture->SetFileName(fileName.c_str());
    return texture;
}

// An id (7.x; 0 is the scene's root) or a name (6.x; "Model::Scene" is the root).
KFbxObject* FbxSceneBuilder::objectOf(const FbxValue* key) const {
    if (key == nullptr) return nullptr;
    if (key->isNumber()) {
        if (key->asInteger() == 0) return scene->GetRootNode();
        auto found = objectsById.find(key->asInteger());
        return found == objectsById.end() ? nullptr : found->second;
    }
    if (!key->isString()) return nullptr;
    const std::string name = splitName(key->asString()).key;
    if (name == "Model::Scene") return scene->GetRootNode();
    auto found = objectsByName.find(name);
    return found == objectsByName.end() ? nullptr : found->second;
}

// `C: "OO", child, parent` and `C: "OP", child, parent, "Property"` (7.x,
// by id), `Connect: ...` the same by name (6.x). Every other link, and one
// whose ends are not objects the import made, is passed over; so is a link
// that would give a node a second parent or make it its own ancestor, and
// one that would make the scene's root a child (the root is everyone's
// ancestor, so that link closes a ring as well), and a link made already:
// the objects connected to another are each connected once, in the order of
// their first link. False when the link makes a node tree too deep or
// passes the budget.
bool FbxSceneBuilder::readConnection(const FbxRecord& record) {
    const FbxValue* type = record.value(0);
    if (type == nullptr || !type->isString()) return true;
    const bool objectToProperty = type->asString() == "OP";
    if (type->asString() != "OO" && !objectToProperty) return true;
    KFbxObject* child = objectOf(record.value(1));
    KFbxObject* parent = objectOf(record.value(2));
    if (child == nullptr || parent == nullptr) return true;
    if (objectToProperty) {
        const FbxValue* property = record.value(3);
        if (property && property->isString() && KFbxCast<KFbxTexture>(child) && KFbxCast<KFbxSurfaceMaterial>(parent))
            return linkToProperty(parent, property->asString(), child);
        return true;
    }
    KFbxNode* parentNode = KFbxCast<KFbxNode>(parent);
    if (parentNode == nullptr) return true;
    if (KFbxNode* childNode = KFbxCast<KFbxNode>(child)) {
        if (childNode != scene->GetRootNode()) return linkNodes(parentNode, childNode);
    } else if (KFbxNodeAttribute* attribute = KFbxCast<KFbxNodeAttribute>(child)) {
        if (parentNode->GetNodeAttribute() != nullptr) return true;
        if (!take(kLinkShare)) return false;
        parentNode->SetNodeAttribute(attribute);
    } else if (KFbxCast<KFbxSurfaceMaterial>(child)) {
        if (newLink(child, parentNode, std::string())) parentNode->ConnectSrcObject(child);
        return message.empty();
    } else if (KFbxTexture* texture = KFbxCast<KFbxTexture>(child)) {
        if (!take(4 * sizeof(nodeTextures[0]))) return false;
        nodeTextures.emplace_back(texture, parentNode);
    }
    return true;
}

int FbxSceneBuilder::heightOf(const KFbxNode* node) const {
    auto found = heights.find(node);
    return found == heights.end() ? 0 : found->second;
}

// Every tree (the root's, and those of nodes linked to no parent yet) is
// kept within the depth limit as it grows, so the walks up from a node here
// and in AddChild take at most that many steps, whatever order the file
// links a chain in. A child has no parent, so it is the top of its tree, and
// the link closes a ring exactly when the parent's tree has it at the top;
// such a link, like one giving a node a second parent, is dropped.
bool FbxSceneBuilder::linkNodes(KFbxNode* parent, KFbxNode* child) {
    if (child->GetParent() != nullptr) return true;
    int parentDepth = 0;
    const KFbxNode* top = parent;
    for (; top->GetParent() != nullptr; top = top->GetParent()) ++parentDepth;
    if (top == child) return true;
    const int childHeight = heightOf(child);
    if (parentDepth + 1 + childHeight > kMaxNodeDepth) return fail("node tree too deep");
    if (!take(kLinkShare)) return false;
    parent->AddChild(child);
    int height = childHeight + 1;
    for (const KFbxNode* n = parent; n != nullptr && heightOf(n) < height; n = n->GetParent(), ++height)
        heights[n] = height;
    return true;
}

// Older files link a texture to the node and not to a material. It becomes
// the diffuse texture of the node's first material, or of a material made
// for it when the node has none, as the SDK turns such files into materials.
bool FbxSceneBuilder::attachTexturesOfNodes() {
    for (const auto& link : nodeTextures) {
        KFbxTexture* texture = link.first;
        KFbxNode* node = link.second;
        KFbxSurfaceMaterial* material = node->GetMaterial(0);
        if (material == nullptr) {
            if (!takeObject(sizeof(KFbxSurfaceMaterial), texture->GetName()) || !take(kLinkShare)) return false;
            material = KFbxSurfaceMaterial::Create(scene->GetFbxSdkManager(), texture->GetName());
            scene->AddContent(material);
            node->ConnectSrcObject(material);
        }
        if (!linkToProperty(material, KFbxSurfaceMaterial::sDiffuse, texture)) return false;
    }
    return true;
}
