// What a hostile FBX file can make the import pay: each shape loaded once in
// a fresh process, as the game loads a file, and what that process paid.
// The shapes (written into TMPDIR, or /tmp, on first use):
//   chain down    100,000 Models in binary 7.4, each the child of the one
//                 before, linked from the top down
//   chain up      the same, linked from the bottom up
//   broom         a chain of 254 Models with 100,000 leaves at its foot,
//                 binary 7.4: every leaf's link starts at the depth limit
//   mesh broom    the same, each leaf a Mesh Model showing the triangle's
//                 mesh, each link turned a little: every leaf is placed
//                 through the whole chain
//   7.4 scalars   a binary 7.4 record of 5,000,000 scalar booleans (10 MB)
//   6.1 scalars   a binary 6.1 record of 5,000,000 scalar booleans and then
//                 a string, so the run is not one array (10 MB)
//   6.1 scalars+  the same with 25,000,000 booleans (50 MB)
//   stored grid   a 300 x 300 grid (binary 7.4) whose arrays zlib keeps in
//                 stored blocks (a 13 MB normals array)
//   material x    one material linked to the triangle's node 100,000
//                 times (binary 7.4)
//   prop names    a material with 80,000 property names (binary 7.4)
//   node tex      200,000 textures linked to a Null node (binary 7.4)
//   diffuse tex   40,000 textures on the diffuse colour of the triangle's
//                 material, all naming one of the game's pictures (binary
//                 7.4); loaded with a GL context, as textures are made
//   text mat      materials without names or contents, linked to nothing,
//                 in text 7.4: 10 MB and (text mat+) 40 MB
//   binary mat    the same in binary 7.4: 10 MB and (binary mat+) 40 MB
//   tiny records  `a:` records in a text file's Properties70, 10 MB and
//                 (tiny records+) 40 MB
//
// For every load: wall time from fork to exit, CPU time of all the child's
// threads (user + system), the child's peak resident memory (ru_maxrss) and
// minor page faults, all from wait4; medians of the rounds. A child is
// stopped after the time limit (its row says so).
//
//   fbx_hostile_bench [rounds] [limit seconds] [other build's fbx_hostile_bench] [shapes]
//       (defaults: 3 rounds, 120 s). With another build's program, each load
//       of this one alternates with a load by that one, on the same file
//       ("" for none). Shapes: names separated by commas, each taking the
//       shapes whose names begin with it (default: all).
//   fbx_hostile_bench --load <file> <limit seconds> [gl]   (one load; what the
//       driver runs; with gl, in a GL context, which needs a display)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "assets/model.h"
#include "assets/modelimporter.h"
#include "benchtiming.h"
#include "platform/fbx/fbxhostilefiles.h"
#include "support/glcontext.h"

namespace {

struct Shape {
    const char* name;
    const char* file;
    std::function<std::vector<uint8_t>()> write;
    bool textured = false;  // makes GL textures, so it is loaded in a GL context
};

const int kChain = 100000;
const size_t kScalars = 5000000, kManyScalars = 25000000;
const int kStoredSide = 300;
const int kLinks = 100000, kPropertyNames = 80000, kNodeTextures = 200000, kDiffuseTextures = 40000;
// About 10 MB of each (four times as many: 40 MB).
const int kTextMaterials = 330000, kBinaryMaterials = 200000;
const size_t kTinyRecords = 5000000;
const char kPicture[] = TORVIMO_TEXTURES_DIR "/gem.png";

std::vector<Shape> shapes() {
    using fbxhostile::Form;
    return {
        {"chain down", "chain_down.fbx", [] { return fbxhostile::encode(fbxhostile::chain(kChain, true), Form::Binary74); }},
        {"chain up", "chain_up.fbx", [] { return fbxhostile::encode(fbxhostile::chain(kChain, false), Form::Binary74); }},
        {"broom", "broom.fbx", [] { return fbxhostile::encode(fbxhostile::broom(254, kChain), Form::Binary74); }},
        {"mesh broom", "mesh_broom.fbx",
         [] { return fbxhostile::encode(fbxhostile::meshBroom(254, kChain), Form::Binary74); }},
        {"7.4 scalars", "scalars_74.fbx",
         [] { return fbxhostile::encode(fbxhostile::scalarRun(kScalars, false), Form::Binary74); }},
        {"6.1 scalars", "scalars_61.fbx",
         [] { return fbxhostile::encode(fbxhostile::scalarRun(kScalars, true), Form::Binary61); }},
        {"6.1 scalars+", "scalars_61_large.fbx",
         [] { return fbxhostile::encode(fbxhostile::scalarRun(kManyScalars, true), Form::Binary61); }},
        {"stored grid", "stored_grid.fbx", [] { return fbxhostile::storedGrid(kStoredSide); }},
        {"material x", "material_links.fbx",
         [] { return fbxhostile::encode(fbxhostile::repeatedMaterialLink(kLinks), Form::Binary74); }},
        {"prop names", "property_names.fbx",
         [] { return fbxhostile::encode(fbxhostile::manyPropertyNames(kPropertyNames), Form::Binary74); }},
        {"node tex", "node_textures.fbx",
         [] { return fbxhostile::encode(fbxhostile::nodeTextures(kNodeTextures), Form::Binary74); }},
        {"diffuse tex", "diffuse_textures.fbx",
         [] { return fbxhostile::encode(fbxhostile::diffuseTextures(kDiffuseTextures, kPicture), Form::Binary74); },
         true},
        {"text mat", "text_materials.fbx", [] { return fbxhostile::textMaterials(kTextMaterials); }},
        {"text mat+", "text_materials_large.fbx", [] { return fbxhostile::textMaterials(4 * kTextMaterials); }},
        {"binary mat", "binary_materials.fbx",
         [] { return fbxhostile::encode(fbxhostile::materials(kBinaryMaterials), Form::Binary74); }},
        {"binary mat+", "binary_materials_large.fbx",
         [] { return fbxhostile::encode(fbxhostile::materials(4 * kBinaryMaterials), Form::Binary74); }},
        {"tiny records", "tiny_records.fbx", [] { return fbxhostile::tinyRecords(kTinyRecords); }},
        {"tiny records+", "tiny_records_large.fbx", [] { return fbxhostile::tinyRecords(4 * kTinyRecords); }},
    };
}

// Whether the shape is one of those asked for (`wanted`: name beginnings
// separated by commas; empty for all).
bool isWanted(const Shape& shape, const std::string& wanted) {
    if (wanted.empty()) return true;
    size_t start = 0;
    for (;;) {
        const size_t comma = wanted.find(',', start);
        const std::string beginning = wanted.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!beginning.empty() && std::string(shape.name).rfind(beginning, 0) == 0) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

long fileBytes(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long>(info.st_size) : 0;
}

// Written in a child process of its own: a child's peak counts the pages it
// shares with its parent at the fork, so the driver stays small. Written
// under another name first, so a run stopped halfway leaves no cut file
// behind to be taken for a whole one.
std::string fileFor(const Shape& shape) {
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder ? folder : "/tmp") + "/torvimo_fbx_hostile_" + shape.file;
    if (fileBytes(path) > 0) return path;
    const pid_t writer = fork();
    if (writer == 0) {
        const std::string partial = path + ".part";
        fbxtest::saveFile(partial, shape.write());
        std::rename(partial.c_str(), path.c_str());
        _exit(0);
    }
    int status = 0;
    if (writer > 0) waitpid(writer, &status, 0);
    return path;
}

// The child: one load under an alarm; says how it ended on fd 3.
int runChild(const char* path, int limitSeconds, bool withGl) {
    alarm(static_cast<unsigned>(limitSeconds));
    if (withGl && !testsupport::ensureGlContext()) {
        dprintf(3, "no GL context (no display?)\n");
        _exit(0);
    }
    ModelImporter importer;
    importer.loadFile(path, false);
    long models = 0, triangles = 0;
    for (const Model* m = importer.firstModel; m != nullptr; m = m->getNext()) {
        ++models;
        triangles += m->getTriangleCount();
    }
    std::fflush(stdout);  // the import's refusal line, if any
    dprintf(3, "models %ld, triangles %ld\n", models, triangles);
    _exit(0);
}

struct Load {
    double wallMs = 0, cpuMs = 0, peakMb = 0, faults = 0;
    std::string outcome;
};

std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(got));
    close(fd);
    return text;
}

// The refusal the import printed, if any, else what the child reported.
std::string outcomeOf(const std::string& console, const std::string& report) {
    const std::string marker = "could not be loaded: ";
    const size_t at = console.find(marker);
    if (at == std::string::npos) return report.empty() ? "no report" : report.substr(0, report.find('\n'));
    const size_t start = at + marker.size();
    return "refused: " + console.substr(start, console.find('\n', start) - start);
}

bool loadInChild(const std::string& program, const std::string& path, int limitSeconds, bool withGl, Load& load) {
    int console[2], report[2];
    if (pipe(console) != 0 || pipe(report) != 0) return false;
    const auto start = benchtiming::Clock::now();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        dup2(console[1], 1);
        dup2(report[1], 3);
        const std::string limit = std::to_string(limitSeconds);
        execl(program.c_str(), "fbx_hostile_bench", "--load", path.c_str(), limit.c_str(), withGl ? "gl" : nullptr,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(console[1]);
    close(report[1]);
    // The import lists every node it reads; only its last lines matter.
    const std::string consoleText = readAll(console[0]);
    const std::string reportText = readAll(report[0]);
    int status = 0;
    rusage usage;
    if (wait4(child, &status, 0, &usage) != child) return false;
    load.wallMs = benchtiming::millisecondsSince(start);
    load.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    load.peakMb = usage.ru_maxrss / 1024.0;
    load.faults = static_cast<double>(usage.ru_minflt);
    if (WIFSIGNALED(status))
        load.outcome = WTERMSIG(status) == SIGALRM ? "stopped after " + std::to_string(limitSeconds) + " s"
                                                   : "ended by signal " + std::to_string(WTERMSIG(status));
    else
        load.outcome = outcomeOf(consoleText, reportText);
    return true;
}

struct Series {
    std::vector<double> wallMs, cpuMs, peakMb, faults;
    std::string outcome;
    void add(const Load& load) {
        wallMs.push_back(load.wallMs);
        cpuMs.push_back(load.cpuMs);
        peakMb.push_back(load.peakMb);
        faults.push_back(load.faults);
        outcome = load.outcome;
    }
};

void printRow(const char* shape, const char* build, const Series& s) {
    using benchtiming::median;
    std::printf("  %-12s %-6s wall %9.1f ms  cpu %9.1f ms  peak %8.1f MB  faults %9.0f  %s\n", shape, build,
                median(s.wallMs), median(s.cpuMs), median(s.peakMb), median(s.faults), s.outcome.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--load") == 0)
        return runChild(argv[2], std::atoi(argv[3]), argc == 5);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int limitSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 120;
    const std::string self = "/proc/self/exe", other = argc > 3 ? argv[3] : "", wanted = argc > 4 ? argv[4] : "";
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f; %d fresh processes a shape%s\n", load[0], load[1], load[2], rounds,
                other.empty() ? "" : " and build");
    std::fflush(stdout);
    for (const Shape& shape : shapes()) {
        if (!isWanted(shape, wanted)) continue;
        const std::string path = fileFor(shape);
        std::printf("%s: %.1f MB, %s\n", shape.name, fileBytes(path) / 1048576.0, path.c_str());
        Series ours, theirs;
        for (int round = 0; round < rounds; ++round) {
            Load a, b;
            // Which build goes first alternates, so both meet the same machine.
            const bool oursFirst = round % 2 == 0;
            const bool gl = shape.textured;
            const bool loaded = other.empty() ? loadInChild(self, path, limitSeconds, gl, a)
                                : oursFirst   ? loadInChild(self, path, limitSeconds, gl, a) &&
                                                  loadInChild(other, path, limitSeconds, gl, b)
                                              : loadInChild(other, path, limitSeconds, gl, b) &&
                                                  loadInChild(self, path, limitSeconds, gl, a);
            if (!loaded) {
                std::fprintf(stderr, "cannot start a load of %s\n", path.c_str());
                return 1;
            }
            ours.add(a);
            if (!other.empty()) theirs.add(b);
        }
        printRow(shape.name, "this", ours);
        if (!other.empty()) printRow(shape.name, "other", theirs);
    }
    getloadavg(load, 3);
    std::printf("load average after: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
