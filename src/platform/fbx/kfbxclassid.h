#pragma once
// Identifies a class of scene object and its base class, so that a lookup by
// class (materials of a node, textures of a property) also finds subclasses.

class kFbxClassId {
public:
    kFbxClassId() : name(nullptr), parent(nullptr) {}
    kFbxClassId(const char* className, const kFbxClassId* parentClass)
        : name(className), parent(parentClass) {}

    const char* GetName() const { return name; }
    // True when this class is the given one or derives from it.
    bool Is(const kFbxClassId& other) const;
    bool operator==(const kFbxClassId& other) const { return name == other.name; }

private:
    const char* name;
    const kFbxClassId* parent;
};
