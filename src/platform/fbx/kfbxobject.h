#pragma once
// Base of every scene object: a name, a class, the objects connected to it as
// sources (in connection order) and its named properties.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "fbxsourcelist.h"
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

    // Source objects of a class, in connection order. Asking for them by
    // rising index costs one step each (see FbxSourceList).
    int GetSrcObjectCount(const kFbxClassId& id) const { return sources.countOf(id); }
    KFbxObject* GetSrcObject(const kFbxClassId& id, int index = 0) const { return sources.nthOf(id, index); }
    template <typename T> int GetSrcObjectCount() const { return GetSrcObjectCount(T::ClassId); }
    template <typename T> T* GetSrcObject(int index = 0) const {
        return static_cast<T*>(GetSrcObject(T::ClassId, index));
    }
    // Appends the source; whoever connects keeps a pair from being connected twice.
    bool ConnectSrcObject(KFbxObject* source);

    // A handle that is valid only when the object has a property of that
    // name; found by a look-up when case-sensitive, by a walk over the
    // names otherwise.
    KFbxProperty FindProperty(const char* propertyName, bool caseSensitive = true) const;
    // False when the object has the property already.
    bool AddProperty(const std::string& propertyName);
    bool HasProperty(const std::string& propertyName, bool caseSensitive = true) const;
    void ConnectPropertySrcObject(const std::string& propertyName, KFbxObject* source);
    const FbxSourceList* PropertySources(const std::string& propertyName) const;

protected:
    KFbxObject(KFbxSdkManager* owner, const char* objectName, const kFbxClassId& id);
    // Properties every object of the class has: a table of names that
    // outlives the object, shared by all of them instead of copied into each.
    void SetStandardProperties(const char* const* names, size_t count);

private:
    KFbxObject(const KFbxObject&) = delete;
    KFbxObject& operator=(const KFbxObject&) = delete;

    // The object's own properties: names beyond the standard ones, and the
    // sources of those that have any. Made with the first of them, as most
    // objects have none.
    struct Properties {
        std::unordered_set<std::string> names;
        std::unordered_map<std::string, FbxSourceList> sources;
    };
    const char* standardProperty(const char* propertyName, bool caseSensitive) const;

    KFbxSdkManager* manager;
    std::string name;
    const kFbxClassId* classId;
    FbxSourceList sources;
    const char* const* standardProperties = nullptr;
    size_t standardPropertyCount = 0;
    std::unique_ptr<Properties> properties;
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
