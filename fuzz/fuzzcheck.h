#pragma once
// Checks the fuzz targets make on what the code under test hands back.
#include <cstddef>
#include <cstdlib>

namespace fuzzcheck {

// Stops the run (a finding) when a result breaks what its users rely on.
inline void require(bool condition) {
    if (!condition) std::abort();
}

// Reads every byte of a block its users will read, so a block shorter than
// claimed shows up under AddressSanitizer.
inline void readAll(const void* block, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    volatile unsigned keep = sum;
    (void)keep;
}

} // namespace fuzzcheck
