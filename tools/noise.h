#pragma once

#include <cstdint>

namespace assetgen {

// Deterministic value noise for the procedural textures: the same seed gives
// the same picture on every machine (no library random generator involved).
// Every function tiles: lattice coordinates wrap at the given period, so a
// texture whose size is a whole number of periods repeats without a seam.
class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}

    // A number in [0, 1) that depends only on the seed and the two integers.
    double hash(int x, int y) const;

    // Smooth noise in [0, 1); lattice cells are 1 unit, wrapping at the periods.
    double value(double x, double y, int periodX, int periodY) const;

    // Sum of `octaves` layers of value noise, each of double frequency and
    // half amplitude, scaled back into [0, 1).
    double fractal(double x, double y, int octaves, int periodX, int periodY) const;

private:
    uint32_t seed_;
};

} // namespace assetgen
