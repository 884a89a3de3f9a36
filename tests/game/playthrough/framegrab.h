#pragma once
// The picture the level showed last, read back right after a buffer swap.
#include <string>
#include <vector>

struct FrameGrab {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows bottom first, as GL reads them

    static FrameGrab shown(int width, int height);
    // Distinct colours on a coarse grid: a blank or black frame has few.
    int distinctColours() const;
    // Pixels of exactly this colour.
    long countColour(unsigned char r, unsigned char g, unsigned char b) const;
    // Writes a PNG; false when it cannot.
    bool save(const std::string& path) const;
};
