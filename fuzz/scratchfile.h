#pragma once
// A file of this process that a fuzz target rewrites with each input, for
// readers that take a path rather than bytes. Kept in /dev/shm where there
// is one, so the disk is not worn by millions of writes.
#include <cstddef>
#include <cstdint>
#include <string>

class ScratchFile {
public:
    // The path ends in the given extension, which some readers go by.
    explicit ScratchFile(const std::string& extension);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the file's contents; aborts when it cannot be written, since
    // every later run would then test nothing.
    void write(const uint8_t* data, size_t size);
    const char* path() const { return filePath.c_str(); }

private:
    std::string filePath;
};
