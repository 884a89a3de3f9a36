#pragma once

#include <glm/glm.hpp>

#include <array>

namespace assetgen {

// How the sky box's pieces share its one picture. The game draws the box
// centred on the eye, so every texel is painted for the direction from the
// box's centre to the point it shows: the picture is one function of the
// direction.
//
// The texels go where players look. Each side face is cut at the horizon:
// its upper half, where the clouds are, has a large tile, its lower half,
// haze seen in falls, a small one; the top face's tile is as wide as the
// upper halves, to match them along their edges. The box is lower than
// wide (ObjectModels::kSkyHalfSize), so the upper halves reach about 30
// degrees up, the top of a level view, with about 158 texels a radian both
// ways at the horizon, and the top face has about 90 overhead.
//
// A piece's edges run through the centres of its tile's outer texels, and
// the texels on them are painted for the very points of the edge. Where two
// pieces meet at an angle, both have the same number of texels along the
// edge, so both show the same colours there; along the horizon, where an
// upper and a lower half meet, the sky has one colour. A border of texels
// past each edge, painted for the points past it, keeps the filter of the
// magnified picture within the tile (in the game's window a sky texel is
// larger than a pixel, so the mipmaps go unused).
class SkyAtlas {
public:
    static constexpr int kWidth = 512, kHeight = 512;
    // Texels past each edge of a piece.
    static constexpr int kBorder = 2;

    // A rectangle of the box as seen from inside, around the box's centre:
    // its top-left corner, the way to its top-right and to its bottom-left
    // corner, and its tile in pixels. A turned tile holds the piece on its
    // side: across the piece runs down the tile, down the piece across it.
    struct Piece {
        glm::dvec3 topLeft, across, down;
        int tileX, tileY, tileWidth, tileHeight;
        bool turned;

        // The point at s across and t down (0 to 1 on the piece, beyond it
        // past the edges), and where the picture shows it.
        glm::dvec3 point(double s, double t) const { return topLeft + across * s + down * t; }
        glm::dvec2 uv(double s, double t) const;
        // The piece coordinates (s, t) that the texel centre (x, y) of the picture shows.
        glm::dvec2 pieceCoordinates(double x, double y) const;
        bool holdsPixel(int x, int y) const;
    };

    // The top face, the upper halves of the four side faces, their lower
    // halves and the bottom face.
    static constexpr int kPieceCount = 10;

    // A box of the given half size (x, y, z) whose centre is the origin.
    explicit SkyAtlas(const glm::dvec3& halfSize);

    const std::array<Piece, kPieceCount>& pieces() const { return pieces_; }
    // The point of the box whose colour the texel centre (x, y) shows; a
    // texel of no tile shows the point overhead.
    glm::dvec3 pointAtTexel(double x, double y) const;

private:
    std::array<Piece, kPieceCount> pieces_;
};

} // namespace assetgen
