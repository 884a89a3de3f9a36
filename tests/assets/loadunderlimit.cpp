// Loads one model file with the address space limited to what the process
// holds at the start plus a given headroom, so that the import runs out of
// memory somewhere on its way, and says what it got. Run by the asset tests
// in a process of its own:
//   load_under_limit <headroom MiB, or "none"> <file>
// Prints the import's console lines, then "added <kB>" (the peak resident
// memory beyond what the process held before the load) and "models <count>
// <triangles>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "support/addresslimit.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: load_under_limit <headroom MiB|none> <file>\n");
        return 2;
    }
    // The importer's own objects are made before the limit, as the game
    // makes them before it loads.
    ModelImporter importer;
    if (std::strcmp(argv[1], "none") != 0 && !testsupport::limitAddressSpace(std::atoll(argv[1]) << 20)) {
        std::fprintf(stderr, "cannot limit the address space\n");
        return 2;
    }
    const long residentBefore = testsupport::residentKilobytes();
    importer.loadFile(argv[2], false);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("added %ld\n", usage.ru_maxrss - residentBefore);
    long models = 0, triangles = 0;
    for (const Model* m = importer.firstModel; m != nullptr; m = m->getNext()) {
        ++models;
        triangles += m->getTriangleCount();
    }
    std::printf("models %ld %ld\n", models, triangles);
    return 0;
}
