#include "kfbxobject.h"

#include <algorithm>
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

int KFbxObject::CountOfClass(const std::vector<KFbxObject*>& objects, const kFbxClassId& id) {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [&id](const KFbxObject* o) { return o->Is(id); }));
}

KFbxObject* KFbxObject::NthOfClass(const std::vector<KFbxObject*>& objects,
                                   const kFbxClassId& id, int index) {
    if (index < 0) return nullptr;
    for (KFbxObject* o : objects)
        if (o->Is(id) && index-- == 0) return o;
    return nullptr;
}

int KFbxObject::GetSrcObjectCount(const kFbxClassId& id) const { return CountOfClass(sources, id); }

KFbxObject* KFbxObject::GetSrcObject(const kFbxClassId& id, int index) const {
    return NthOfClass(sources, id, index);
}

bool KFbxObject::ConnectSrcObject(KFbxObject* source) {
    if (source == nullptr) return false;
    sources.push_back(source);
    return true;
}

KFbxProperty KFbxObject::FindProperty(const char* propertyName, bool caseSensitive) const {
    if (propertyName == nullptr) return KFbxProperty();
    for (const std::string& p : propertyNames) {
        bool same = caseSensitive ? p == propertyName : strcasecmp(p.c_str(), propertyName) == 0;
        if (same) return KFbxProperty(this, p);
    }
    return KFbxProperty();
}

void KFbxObject::AddProperty(const std::string& propertyName) {
    if (!HasProperty(propertyName)) propertyNames.push_back(propertyName);
}

bool KFbxObject::HasProperty(const std::string& propertyName, bool caseSensitive) const {
    return FindProperty(propertyName.c_str(), caseSensitive).IsValid();
}

void KFbxObject::ConnectPropertySrcObject(const std::string& propertyName, KFbxObject* source) {
    if (source == nullptr) return;
    AddProperty(propertyName);
    propertySources[propertyName].push_back(source);
}

const std::vector<KFbxObject*>* KFbxObject::PropertySources(const std::string& propertyName) const {
    auto found = propertySources.find(propertyName);
    return found == propertySources.end() ? nullptr : &found->second;
}
