/*
 * Builds a scratch-file path for each process, in /dev/shm when that is writable and otherwise in
 * TMPDIR or /tmp. It rewrites the whole file on each write, aborts on any failure, and removes the
 * file on destruction.
 */
#include "scratchfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string scratchFolder() {
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

} // namespace

ScratchFile::ScratchFile(const std::string& extension)
    : filePath(scratchFolder() + "/torvimo-fuzz-" + std::to_string(getpid()) + extension) {}

ScratchFile::~ScratchFile() { std::remove(filePath.c_str()); }

void ScratchFile::write(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(filePath.c_str(), "wb");
    bool written = file && (size == 0 || std::fwrite(data, 1, size, file) == size);
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", filePath.c_str());
        std::abort();
    }
}
