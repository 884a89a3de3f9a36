/*
 * Tiling value noise: hash maps a seeded lattice point to [0, 1), value blends the hashed corners
 * of the cell holding (x, y), and fractal sums octaves of value whose periods grow with their
 * frequency.
 */
#include "noise.h"

#include <cmath>

namespace assetgen {

namespace {

// Keeps the remainder in [0, period) even for negative values, where % alone stays negative:
// wrap(-1, 8) is 7. period must be positive.
int wrap(int value, int period) {
    int r = value % period;
    return r < 0 ? r + period : r;
}

double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

double Noise::hash(int x, int y) const {
    uint32_t h = seed_ * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h ^ (h >> 15)) * 0xC2B2AE3Du;
    h ^= static_cast<uint32_t>(y) * 0x27D4EB2Fu;
    h = (h ^ (h >> 13)) * 0x165667B1u;
    h ^= h >> 16;
    // The low 24 bits over 2^24 give a value below 1.
    return (h & 0xFFFFFFu) / 16777216.0;
}

double Noise::value(double x, double y, int periodX, int periodY) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = wrap(static_cast<int>(fx), periodX), x1 = wrap(x0 + 1, periodX);
    const int y0 = wrap(static_cast<int>(fy), periodY), y1 = wrap(y0 + 1, periodY);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double top = lerp(hash(x0, y0), hash(x1, y0), tx);
    const double bottom = lerp(hash(x0, y1), hash(x1, y1), tx);
    return lerp(top, bottom, ty);
}

double Noise::fractal(double x, double y, int octaves, int periodX, int periodY) const {
    double sum = 0.0, amplitude = 1.0, total = 0.0, frequency = 1.0;
    for (int i = 0; i < octaves; ++i) {
        // A whole-number shift per layer keeps the layers apart and the tiling intact.
        const double shift = 37.0 * i;
        // Doubling each layer's period with its frequency keeps every layer wrapping at the same
        // place; with three octaves the weights 1, 0.5 and 0.25 sum to the divisor 1.75.
        sum += amplitude * value(x * frequency + shift, y * frequency + shift, periodX << i, periodY << i);
        total += amplitude;
        amplitude *= 0.5;
        frequency *= 2.0;
    }
    return sum / total;
}

} // namespace assetgen
