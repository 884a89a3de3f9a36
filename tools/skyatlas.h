#pragma once

#include <glm/glm.hpp>

#include <array>

namespace assetgen {

// How the sky box's six faces share its one picture: each face has a tile
// of its own, and every texel is painted for the point of the box it shows,
// so the picture is one function of the direction from the box's centre.
//
// A face's edges run through the centres of its tile's outer texels, both
// faces at an edge have the same number of texels along it, and the texels
// on it are painted for the very points the faces share: so two faces show
// the same colours where they meet. A border of texels past each edge,
// painted for the points past it, keeps filtering (and the smaller mipmap
// levels, down to a sixteenth) within the tile. Tiles lie on a 256-texel
// grid, so no mipmap texel straddles two of them.
class SkyAtlas {
public:
    static const int kWidth = 1024, kHeight = 1024;
    // Texels past each edge of a face.
    static const int kBorder = 8;

    // A face as seen from inside the box, around the box's centre: its
    // top-left corner, the way to its top-right and to its bottom-left
    // corner, and its tile in pixels.
    struct Face {
        glm::dvec3 topLeft, across, down;
        int tileX, tileY, tileWidth, tileHeight;

        // The point at s across and t down (0 to 1 on the face, beyond it
        // past the edges), and where the picture shows it.
        glm::dvec3 point(double s, double t) const { return topLeft + across * s + down * t; }
        glm::dvec2 uv(double s, double t) const;
        // The face coordinates that the texel centre (x, y) of the picture shows.
        glm::dvec2 faceCoordinates(double x, double y) const;
        bool holdsPixel(int x, int y) const;
    };

    // A box of the given size whose centre is the origin.
    explicit SkyAtlas(const glm::dvec3& size);

    const std::array<Face, 6>& faces() const { return faces_; }
    // The point of the box whose colour the texel centre (x, y) shows.
    glm::dvec3 pointAtTexel(double x, double y) const;

private:
    std::array<Face, 6> faces_;
};

} // namespace assetgen
