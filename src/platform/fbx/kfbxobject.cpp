/*
 * Gives each object its name, class, source list and properties. Property names come from two
 * places: a standard table shared by all objects of a class, always searched first, and a
 * per-object set made on demand for the rest. Sources connected to a property live in a per-object
 * map keyed by the property name.
 */
#include "kfbxobject.h"

#include <cstring>
#include <strings.h>

#include "kfbxsdkmanager.h"

const kFbxClassId KFbxObject::ClassId("KFbxObject", nullptr);

KFbxObject::KFbxObject(KFbxSdkManager* owner, const char* objectName, const kFbxClassId& id)
    : manager(owner), name(objectName ? objectName : ""), classId(&id) {}

KFbxObject::~KFbxObject() {}

void KFbxObject::Destroy() {
    if (manager != nullptr)
        manager->DestroyObject(this);
    else
        delete this;
}

bool KFbxObject::ConnectSrcObject(KFbxObject* source) {
    if (source == nullptr) return false;
    sources.add(source);
    return true;
}

void KFbxObject::SetStandardProperties(const char* const* names, size_t count) {
    standardProperties = names;
    standardPropertyCount = count;
}

const char* KFbxObject::standardProperty(const char* propertyName, bool caseSensitive) const {
    for (size_t i = 0; i < standardPropertyCount; ++i) {
        const char* p = standardProperties[i];
        // Returns the table's own spelling, so a case-insensitive match hands back the name as the
        // table writes it.
        if (caseSensitive ? std::strcmp(p, propertyName) == 0 : strcasecmp(p, propertyName) == 0) return p;
    }
    return nullptr;
}

KFbxProperty KFbxObject::FindProperty(const char* propertyName, bool caseSensitive) const {
    if (propertyName == nullptr) return KFbxProperty();
    if (const char* standard = standardProperty(propertyName, caseSensitive)) return KFbxProperty(this, standard);
    if (properties == nullptr) return KFbxProperty();
    if (caseSensitive)
        return properties->names.count(propertyName) != 0 ? KFbxProperty(this, propertyName) : KFbxProperty();
    // The case-insensitive search walks the whole set and returns the stored spelling, so the
    // handle names the property as it was added.
    for (const std::string& p : properties->names)
        if (strcasecmp(p.c_str(), propertyName) == 0) return KFbxProperty(this, p);
    return KFbxProperty();
}

bool KFbxObject::AddProperty(const std::string& propertyName) {
    // A standard name is refused; only an exact-case match counts here.
    if (standardProperty(propertyName.c_str(), true) != nullptr) return false;
    if (properties == nullptr) properties.reset(new Properties());
    return properties->names.insert(propertyName).second;
}

bool KFbxObject::HasProperty(const std::string& propertyName, bool caseSensitive) const {
    return FindProperty(propertyName.c_str(), caseSensitive).IsValid();
}

void KFbxObject::ConnectPropertySrcObject(const std::string& propertyName, KFbxObject* source) {
    if (source == nullptr) return;
    AddProperty(propertyName);
    // Needed because AddProperty returns before making the set when the name is a standard one,
    // and standard properties can still have sources.
    if (properties == nullptr) properties.reset(new Properties());
    // The map's operator[] makes the name's source list on first use.
    properties->sources[propertyName].add(source);
}

const FbxSourceList* KFbxObject::PropertySources(const std::string& propertyName) const {
    if (properties == nullptr) return nullptr;
    auto found = properties->sources.find(propertyName);
    return found == properties->sources.end() ? nullptr : &found->second;
}
