/*
 * Reads kilobyte fields from /proc/self/status and caps the process's address space at its current
 * size plus a headroom.
 */
#include "support/addresslimit.h"

#include <cstdio>
#include <sys/resource.h>

namespace testsupport {

namespace {

// A line "<field> <n> kB" of the process's status, or -1.
long long statusKilobytes(const char* format) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, format, &kb) == 1) break;
    std::fclose(status);
    return kb;
}

long long addressSpaceBytes() {
    const long long kb = statusKilobytes("VmSize: %lld kB");
    return kb < 0 ? -1 : kb * 1024;
}

} // namespace

long residentKilobytes() { return static_cast<long>(statusKilobytes("VmRSS: %lld kB")); }

bool limitAddressSpace(long long headroomBytes) {
    const long long held = addressSpaceBytes();
    if (held < 0) return false;
    rlimit limit;
    // Soft and hard limits are both set, so the process cannot raise them again. For example,
    // VmSize 200000 kB gives 204,800,000 bytes plus the headroom.
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(held + headroomBytes);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace testsupport
