#pragma once

#include "rgbaimage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// PNG encoding through libpng with fixed settings and no time stamp, so the
// same picture always gives the same bytes.
class PngWriter {
public:
    // RGBA, 8 bits per channel; empty on a libpng failure.
    static std::vector<uint8_t> encode(const RgbaImage& image);
    static bool writeFile(const std::string& path, const RgbaImage& image);
};

} // namespace assetgen
