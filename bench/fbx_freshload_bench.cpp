// Loading a large binary FBX file (zlib arrays) as the game does: once, in a
// fresh process, with nothing warmed up (no heap pages, no worker threads,
// no decompressors). ModelImporter against Assimp without post-processing,
// on the 204,800-triangle file of fbx_bench and on a 5,120,000-triangle one;
// both are written into TMPDIR (or /tmp) on first use.
//
// The driver starts this program again for every load, ours and Assimp's
// alternating so that both meet the same load on a shared machine, and
// reports medians of:
//   load     the import call, timed inside the child
//   process  the child's whole life, from fork to its exit being seen
//   peak     the child's peak resident memory (ru_maxrss); "added" is peak
//            less what the child held just before the import
//   faults   minor page faults of the child (fresh pages touched)
//   models   bytes of the Models' arrays ModelImporter returns
//
//   fbx_freshload_bench [rounds] [small|large|both]   (defaults: 5 both)
//   fbx_freshload_bench --load ours|assimp <file>     (one load; what the driver runs)
//
// Held to fewer cores with taskset, the children inherit the affinity, and
// the import sizes its thread pool by it.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "benchtiming.h"
#include "fbxbenchfile.h"

namespace {

const int kSmallSide = 320;   // 204,800 triangles
const int kLargeSide = 1600;  // 5,120,000 triangles

// What one child reports back through its pipe.
struct LoadResult {
    double loadMs = 0;
    long residentBeforeKb = 0;
    long long modelBytes = 0;
    long triangles = 0;
};

struct ChildFigures {
    LoadResult load;
    double processMs = 0;
    long peakKb = 0;
    long minorFaults = 0;
};

long residentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

LoadResult loadOurs(const char* path) {
    LoadResult result;
    result.residentBeforeKb = residentKb();
    ModelImporter importer;
    auto start = benchtiming::Clock::now();
    importer.loadFile(path, false);
    result.loadMs = benchtiming::millisecondsSince(start);
    for (const Model* m = importer.firstModel; m != nullptr; m = m->getNext()) {
        result.modelBytes += static_cast<long long>(Model::arrayBytes(m->getPolygonVertexCount(), m->getControlPointCount()));
        result.triangles += m->getTriangleCount();
    }
    return result;
}

LoadResult loadAssimp(const char* path) {
    LoadResult result;
    result.residentBeforeKb = residentKb();
    Assimp::Importer importer;
    auto start = benchtiming::Clock::now();
    const aiScene* scene = importer.ReadFile(path, 0);
    result.loadMs = benchtiming::millisecondsSince(start);
    for (unsigned i = 0; scene != nullptr && i < scene->mNumMeshes; ++i) result.triangles += scene->mMeshes[i]->mNumFaces;
    return result;
}

// The child: one load, its figures on fd 3, then out at once (the process
// ending is how the game's memory goes too; nothing is freed by hand).
int runChild(const std::string& reader, const char* path) {
    LoadResult result = reader == "ours" ? loadOurs(path) : loadAssimp(path);
    dprintf(3, "%.3f %ld %lld %ld\n", result.loadMs, result.residentBeforeKb, result.modelBytes, result.triangles);
    _exit(0);
}

bool startChild(const std::string& reader, const std::string& path, ChildFigures& figures) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    auto start = benchtiming::Clock::now();
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        dup2(pipeEnds[1], 3);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);  // the import's node listing
        execl("/proc/self/exe", "fbx_freshload_bench", "--load", reader.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage;
    if (wait4(child, &status, 0, &usage) != child) return false;
    figures.processMs = benchtiming::millisecondsSince(start);
    figures.peakKb = usage.ru_maxrss;
    figures.minorFaults = usage.ru_minflt;
    LoadResult& r = figures.load;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text.c_str(), "%lf %ld %lld %ld", &r.loadMs, &r.residentBeforeKb, &r.modelBytes, &r.triangles) == 4;
}

struct Series {
    std::vector<double> loadMs, processMs, peakMb, addedMb, faults, modelMb;
    void add(const ChildFigures& f) {
        loadMs.push_back(f.load.loadMs);
        processMs.push_back(f.processMs);
        peakMb.push_back(f.peakKb / 1024.0);
        addedMb.push_back((f.peakKb - f.load.residentBeforeKb) / 1024.0);
        faults.push_back(static_cast<double>(f.minorFaults));
        modelMb.push_back(f.load.modelBytes / 1048576.0);
    }
};

void printSeries(const char* reader, const Series& s) {
    using benchtiming::median;
    std::printf("  %-7s load %9.1f ms  process %9.1f ms  peak %7.1f MB (added %7.1f)  faults %8.0f", reader,
                median(s.loadMs), median(s.processMs), median(s.peakMb), median(s.addedMb), median(s.faults));
    if (median(s.modelMb) > 0)
        std::printf("  models %7.1f MB  peak/models %.2f (added/models %.2f)", median(s.modelMb),
                    median(s.peakMb) / median(s.modelMb), median(s.addedMb) / median(s.modelMb));
    std::printf("\n");
}

bool measureFile(int side, int rounds) {
    const std::string path = fbxbench::gridFile(side, true);
    const long expected = fbxbench::trianglesOf(side);
    Series ours, assimp;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        ChildFigures a, b;
        // Which reader goes first alternates too.
        const bool oursFirst = round % 2 == 0;
        if (!startChild(oursFirst ? "ours" : "assimp", path, oursFirst ? a : b) ||
            !startChild(oursFirst ? "assimp" : "ours", path, oursFirst ? b : a)) {
            std::fprintf(stderr, "a load of %s failed\n", path.c_str());
            return false;
        }
        if (a.load.triangles != expected || b.load.triangles != expected) {
            std::fprintf(stderr, "a load of %s lost triangles (%ld, %ld of %ld)\n", path.c_str(), a.load.triangles,
                         b.load.triangles, expected);
            return false;
        }
        ours.add(a);
        assimp.add(b);
        ratios.push_back(a.load.loadMs / b.load.loadMs);
    }
    std::printf("%ld triangles, zlib arrays (%s), %d fresh processes each:\n", expected, path.c_str(), rounds);
    printSeries("ours", ours);
    printSeries("Assimp", assimp);
    std::printf("  load time ours/Assimp: median of the rounds' ratios %.2f (range %.2f-%.2f)\n",
                benchtiming::median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return true;
}

int allowedCores() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--load") == 0) return runChild(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string which = argc > 2 ? argv[2] : "both";
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("cores this process may use: %d; load average %.2f %.2f %.2f\n", allowedCores(), load[0], load[1],
                load[2]);
    std::fflush(stdout);
    bool ok = true;
    if (which != "large") ok = measureFile(kSmallSide, rounds) && ok;
    std::fflush(stdout);
    if (which != "small") ok = measureFile(kLargeSide, rounds) && ok;
    getloadavg(load, 3);
    std::printf("load average after: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return ok ? 0 : 1;
}
