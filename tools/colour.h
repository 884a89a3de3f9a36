/*
 * Plain RGB values that scale, add and blend without limits, and become 8-bit Rgba only at the
 * end, where each channel is clamped to 0..1.
 */
#pragma once

#include "rgbaimage.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// A linear colour with channels from 0 to 1, for painting textures.
struct Colour {
    double r = 0.0, g = 0.0, b = 0.0;

    Colour operator*(double s) const { return {r * s, g * s, b * s}; }
    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b}; }

    static Colour mix(const Colour& a, const Colour& b, double t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
    }

    Rgba toRgba(double alpha = 1.0) const {
        return Rgba{toByte(r), toByte(g), toByte(b), toByte(alpha)};
    }

    // Clamped, then rounded: 0.5 gives 127.5, which lround makes 128.
    static uint8_t toByte(double v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
};

} // namespace assetgen
