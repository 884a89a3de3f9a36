#pragma once
// A screenshot read back as RGBA rows, top row first.
#include <string>
#include <vector>

namespace e2e {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    bool load(const std::string& path);
    // Reads a window of an X display straight from the server, in the
    // time a frame takes; false when the window is gone or not shown.
    bool grab(const std::string& display, unsigned long window);
    bool save(const std::string& path) const;
    const unsigned char* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    // Distinct colours, counted on a coarse grid of the region.
    int distinctColours(int x0, int y0, int x1, int y1) const;
    // Share of grid pixels in the region that differ from another shot.
    double differenceFrom(const Screenshot& other) const;
    // Share of square blocks whose mean colours differ: tells views apart
    // while fine texture that shifts by a pixel does not count. Only the
    // blocks within the first `rows` rows count, when given.
    double blockDifferenceFrom(const Screenshot& other, int block = 32, int rows = -1) const;
};

} // namespace e2e
