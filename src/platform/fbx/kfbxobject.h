#pragma once
// Base of every scene object: a name, a class, the objects connected to it as
// sources (in connection order) and its named properties.
#include <map>
#include <string>
#include <vector>

#include "kfbxclassid.h"
#include "kfbxproperty.h"

class KFbxSdkManager;

class KFbxObject {
public:
    static const kFbxClassId ClassId;

    virtual ~KFbxObject();

    const char* GetName() const { return name.c_str(); }
    void SetName(const char* newName) { name = newName ? newName : ""; }
    const kFbxClassId& GetClassId() const { return *classId; }
    bool Is(const kFbxClassId& id) const { return classId->Is(id); }

    KFbxSdkManager* GetFbxSdkManager() const { return manager; }
    // Releases the object through the manager that created it.
    void Destroy();

    // Source objects of a class, in connection order.
    int GetSrcObjectCount(const kFbxClassId& id) const;
    KFbxObject* GetSrcObject(const kFbxClassId& id, int index = 0) const;
    template <typename T> int GetSrcObjectCount() const { return GetSrcObjectCount(T::ClassId); }
    template <typename T> T* GetSrcObject(int index = 0) const {
        return static_cast<T*>(GetSrcObject(T::ClassId, index));
    }
    bool ConnectSrcObject(KFbxObject* source);

    // A handle that is valid only when the object has a property of that name.
    KFbxProperty FindProperty(const char* propertyName, bool caseSensitive = true) const;
    void AddProperty(const std::string& propertyName);
    bool HasProperty(const std::string& propertyName, bool caseSensitive = true) const;
    void ConnectPropertySrcObject(const std::string& propertyName, KFbxObject* source);
    const std::vector<KFbxObject*>* PropertySources(const std::string& propertyName) const;

    // Lookups by class over a list of connected objects.
    static int CountOfClass(const std::vector<KFbxObject*>& objects, const kFbxClassId& id);
    static KFbxObject* NthOfClass(const std::vector<KFbxObject*>& objects, const kFbxClassId& id,
                                  int index);

protected:
    KFbxObject(KFbxSdkManager* owner, const char* objectName, const kFbxClassId& id);

private:
    KFbxObject(const KFbxObject&) = delete;
    KFbxObject& operator=(const KFbxObject&) = delete;

    KFbxSdkManager* manager;
    std::string name;
    const kFbxClassId* classId;
    std::vector<KFbxObject*> sources;
    std::vector<std::string> propertyNames;
    std::map<std::string, std::vector<KFbxObject*>> propertySources;
};

// The object as a T when it is one (or derives from one), else null.
template <typename T>
T* KFbxCast(KFbxObject* object) {
    return (object != nullptr && object->Is(T::ClassId)) ? static_cast<T*>(object) : nullptr;
}
template <typename T>
const T* KFbxCast(const KFbxObject* object) {
    return (object != nullptr && object->Is(T::ClassId)) ? static_cast<const T*>(object) : nullptr;
}
