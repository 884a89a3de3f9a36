/*
 * Holds every object in a vector of owning pointers, so erasing an entry deletes the object and
 * the destructor deletes whatever remains. The large-block pool is held from construction to
 * destruction. Both release paths forget the IO settings when that object is among those released,
 * so GetIOSettings does not return a deleted object.
 */
#include "kfbxsdkmanager.h"

#include <algorithm>
#include <unordered_set>

#include "fbxlargeblock.h"
#include "kfbxiosettings.h"
#include "kfbxobject.h"

// A manager may load files for as long as it lives.
KFbxSdkManager::KFbxSdkManager() : ioSettings(nullptr) { FbxLargeBlock::hold(); }

KFbxSdkManager::~KFbxSdkManager() {
    objects.clear();  // their blocks go back before the pool may be let go of
    FbxLargeBlock::letGo();
}

KFbxSdkManager* KFbxSdkManager::Create() { return new KFbxSdkManager(); }

void KFbxSdkManager::Destroy() { delete this; }

void KFbxSdkManager::adopt(KFbxObject* object) { objects.emplace_back(object); }

void KFbxSdkManager::DestroyObject(KFbxObject* object) {
    // A linear search; an object the manager does not hold is left alone.
    auto found = std::find_if(objects.begin(), objects.end(),
                              [object](const std::unique_ptr<KFbxObject>& o) { return o.get() == object; });
    if (found == objects.end()) return;
    if (object == ioSettings) ioSettings = nullptr;
    objects.erase(found);
}

void KFbxSdkManager::DestroyObjects(const std::vector<KFbxObject*>& doomed) {
    // The set makes this one pass over the owned objects however many are doomed; duplicates and
    // unknown pointers in the list do no harm.
    std::unordered_set<const KFbxObject*> lookup(doomed.begin(), doomed.end());
    if (lookup.count(ioSettings) != 0) ioSettings = nullptr;
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&lookup](const std::unique_ptr<KFbxObject>& o) {
                                     return lookup.count(o.get()) != 0;
                                 }),
                  objects.end());
}
