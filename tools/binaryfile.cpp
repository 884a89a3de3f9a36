/*
 * Reads and writes whole files as byte vectors. write truncates the file and reports a failure on
 * the console; read fails silently.
 */
#include "binaryfile.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace assetgen {

bool BinaryFile::write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so an error while flushing also counts.
    if (!out) {
        std::cout << "asset_generator: cannot write " << path << std::endl;
        return false;
    }
    return true;
}

bool BinaryFile::read(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end sets eof but not bad, so only a read error returns false; an empty file
    // gives an empty vector.
    return !in.bad();
}

} // namespace assetgen
