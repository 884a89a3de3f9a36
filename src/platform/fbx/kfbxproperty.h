#pragma once
// A handle to a named property of an object. It refers to its object and is
// valid only while the object lives and has a property of that name.
#include <string>

#include "kfbxclassid.h"

class KFbxObject;

class KFbxProperty {
public:
    KFbxProperty() : owner(nullptr) {}
    KFbxProperty(const KFbxObject* object, const std::string& propertyName)
        : owner(object), name(propertyName) {}

    bool IsValid() const { return owner != nullptr; }
    const char* GetName() const { return name.c_str(); }

    // Objects of a class connected to this property, in connection order.
    int GetSrcObjectCount(const kFbxClassId& id) const;
    KFbxObject* GetSrcObject(const kFbxClassId& id, int index = 0) const;
    template <typename T> int GetSrcObjectCount() const { return GetSrcObjectCount(T::ClassId); }
    template <typename T> T* GetSrcObject(int index = 0) const {
        return static_cast<T*>(GetSrcObject(T::ClassId, index));
    }

private:
    const KFbxObject* owner;
    std::string name;
};
