#include "support/driverpin.h"

#include <dlfcn.h>
#include <initializer_list>

namespace testsupport {

void pinGlDriver() {
    static bool pinned = false;
    if (pinned) return;
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"}) {
        // NOLOAD: only a driver already in use is touched; NODELETE keeps it.
        if (dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) pinned = true;
    }
}

} // namespace testsupport
