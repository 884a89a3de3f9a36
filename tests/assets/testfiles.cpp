/*
 * Names scratch files for the asset tests, writes byte buffers to them, and assembles BMP images
 * in memory: bmpRows lays out pixel rows padded to four-byte strides, and bmpFile puts the 14-byte
 * file header, the 40-byte info header and the palette before those rows. Every multi-byte field
 * goes through the put helpers, low byte first.
 */
#include "testfiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace testfiles {

namespace {
// Little-endian, as the BMP headers need: 0x4D42 comes out as 0x42 then 0x4D.
void put16(Bytes& out, uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}

void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}
} // namespace

std::string scratchPath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a test the name is "none"; parameterized suites and names hold '/', which would
    // otherwise start a directory.
    std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
    for (char& c : test)
        if (c == '/') c = '_';
    // The process id keeps suites run side by side on one machine apart.
    return ::testing::TempDir() + "tv_assets_" + std::to_string(getpid()) + "_" + test + "_" + name;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes bmpRows(int width, int rows, int bytesPerPixel, const PixelBytes& pixel, uint8_t padByte) {
    Bytes out;
    int rowBytes = width * bytesPerPixel;
    // Rows round up to four bytes: 3 pixels of 3 bytes make 9, so stride 12 and 3 pad bytes.
    int stride = (rowBytes + 3) / 4 * 4;
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < width; ++x) {
            Bytes p = pixel(x, r);
            out.insert(out.end(), p.begin(), p.end());
        }
        out.insert(out.end(), stride - rowBytes, padByte);
    }
    return out;
}

Bytes bmpFile(int32_t width, int32_t height, uint16_t bitCount, const Bytes& palette,
              const Bytes& pixelData) {
    Bytes out;
    // The pixel data starts after both headers and the palette.
    uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    put16(out, 0x4D42);
    put32(out, offset + static_cast<uint32_t>(pixelData.size()));
    put16(out, 0);
    put16(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, bitCount);
    put32(out, 0);
    put32(out, static_cast<uint32_t>(pixelData.size()));
    put32(out, 2835);
    put32(out, 2835);
    // Palette entries take four bytes each, so this is the colour count.
    put32(out, static_cast<uint32_t>(palette.size() / 4));
    put32(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    return out;
}

} // namespace testfiles
