#pragma once
// Creation options of the SDK object. The values are kept; none changes how
// the software simulation works.
#include "NxEnums.h"

class NxPhysicsSDKDesc {
public:
    NxU32 hwPageSize;        // 65536
    NxU32 hwPageMax;         // 256
    NxU32 hwConvexMax;       // 2048
    NxU32 cookerThreadMask;  // 0
    NxU32 flags;             // NX_SDKF_NO_HARDWARE
    NxU32 gpuHeapSize;       // 32 (MB)
    NxU32 meshCacheSize;     // 0

    NxPhysicsSDKDesc() { setToDefault(); }

    void setToDefault() {
        hwPageSize = 65536;
        hwPageMax = 256;
        hwConvexMax = 2048;
        cookerThreadMask = 0;
        flags = NX_SDKF_NO_HARDWARE;
        gpuHeapSize = 32;
        meshCacheSize = 0;
    }

    bool isValid() const {
        if (hwPageSize != 65536) return false;
        return true;
    }
};
