#include "physics/physicsassert.h"

#include <cstdio>
#include <cstring>

namespace {

// The build's path to the source says nothing the file name does not.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void reportFailedAssertion(const char* expression, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, baseName(file),
                 line);
}
