#pragma once

#include "rgbaimage.h"

namespace assetgen {

// The procedural surface textures. Every picture is stored upright (row 0 is
// its top), has power-of-two sides and is fully opaque; the tiling ones
// (stone, grass...) repeat without a seam.
class TexturePainter {
public:
    static RgbaImage ball();       // red and cream checker, so rolling shows
    static RgbaImage crate();      // planks in a frame with a diagonal brace
    static RgbaImage bigCrate();   // darker, more planks, crossed braces
    static RgbaImage gate();       // riveted steel panels of the rising door
    static RgbaImage platform();   // tread plate with a hazard-striped rim
    static RgbaImage gem();        // emerald facets
    static RgbaImage enemy();      // red hull, angry eyes, hazard band below
    static RgbaImage orb();        // glowing blue swirl
    static RgbaImage mace();       // dark scratched iron
    static RgbaImage sky();        // the sky box's pieces, one tile each (SkyAtlas)
    static RgbaImage stone();      // flagstones, tiling
    static RgbaImage grass();      // grass, tiling
    static RgbaImage brick();      // red bricks in running bond, tiling: walls
    static RgbaImage planks();     // boards with nails, tiling: ramps
    static RgbaImage rock();       // cracked grey rock, tiling: cliffs, caves, island sides
    static RgbaImage sand();       // rippled sand, tiling: the sunken basin
    static RgbaImage tiles();      // pale square tiles, tiling: island tops and the hill's crown
};

} // namespace assetgen
