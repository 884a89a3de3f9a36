#pragma once
// Small picture files written by the asset tests themselves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testfiles {

typedef std::vector<uint8_t> Bytes;

// A path for a scratch file of the running test, unique per name.
std::string scratchPath(const std::string& name);

void writeFile(const std::string& path, const Bytes& bytes);

// The bytes of one pixel in file order (blue, green, red[, alpha] or an
// index) for column x and file row r.
typedef std::function<Bytes(int x, int r)> PixelBytes;

// Pixel rows in file order, each padded with `padByte` to a multiple of 4.
Bytes bmpRows(int width, int rows, int bytesPerPixel, const PixelBytes& pixel,
              uint8_t padByte = 0);

// A BMP file: 14-byte file header, 40-byte info header, the palette as given
// (4 bytes an entry) and the pixel data as given.
Bytes bmpFile(int32_t width, int32_t height, uint16_t bitCount, const Bytes& palette,
              const Bytes& pixelData);

} // namespace testfiles
