#pragma once
// Owns every object created through it; destroying the manager releases them all.
#include <memory>
#include <vector>

class KFbxObject;
class KFbxIOSettings;

class KFbxSdkManager {
public:
    static KFbxSdkManager* Create();
    // Releases the manager and every object it owns.
    void Destroy();

    KFbxIOSettings* GetIOSettings() const { return ioSettings; }
    void SetIOSettings(KFbxIOSettings* settings) { ioSettings = settings; }

    // Takes ownership of a newly created object and returns it.
    template <typename T> T* Adopt(T* object) {
        adopt(object);
        return object;
    }
    // Releases one object now.
    void DestroyObject(KFbxObject* object);
    // Releases several objects at once.
    void DestroyObjects(const std::vector<KFbxObject*>& doomed);
    int GetObjectCount() const { return static_cast<int>(objects.size()); }

private:
    KFbxSdkManager();
    ~KFbxSdkManager();
    KFbxSdkManager(const KFbxSdkManager&) = delete;
    KFbxSdkManager& operator=(const KFbxSdkManager&) = delete;
    void adopt(KFbxObject* object);

    std::vector<std::unique_ptr<KFbxObject>> objects;
    KFbxIOSettings* ioSettings;
};
