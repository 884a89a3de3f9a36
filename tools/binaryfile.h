#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Whole-file reads and writes for the generator and its tests.
class BinaryFile {
public:
    // Writes the bytes; on failure prints a line naming the file and returns false.
    static bool write(const std::string& path, const std::vector<uint8_t>& bytes);
    // Reads the whole file; false (and no message) when it cannot be read.
    static bool read(const std::string& path, std::vector<uint8_t>& bytes);
};

} // namespace assetgen
