#include "skyatlas.h"

namespace assetgen {

namespace {

struct Tile {
    int x, y, width, height;
    bool turned;
};

// Rows t0 to t1 (0 at the top, 1 at the bottom) of the face on the side of
// the box that `outward` points to, seen from inside with `up` upwards.
SkyAtlas::Piece piece(const glm::dvec3& half, const glm::dvec3& outward, const glm::dvec3& up, double t0, double t1,
                      const Tile& tile) {
    const glm::dvec3 inward = -outward;
    const glm::dvec3 right = glm::cross(up, inward);
    const glm::dvec3 centre = outward * glm::abs(glm::dot(outward, half));
    const glm::dvec3 halfAcross = right * glm::abs(glm::dot(right, half));
    const glm::dvec3 halfUp = up * glm::abs(glm::dot(up, half));
    const glm::dvec3 down = -halfUp * 2.0;
    return {centre - halfAcross + halfUp + down * t0, halfAcross * 2.0, down * (t1 - t0),
            tile.x, tile.y, tile.width, tile.height, tile.turned};
}

// Texel steps between the first and the last texel on a piece along a
// tile side of the given length.
double steps(int length) { return length - 2 * SkyAtlas::kBorder - 1; }

} // namespace

glm::dvec2 SkyAtlas::Piece::uv(double s, double t) const {
    const double along = turned ? t : s, downward = turned ? s : t;
    const double x = tileX + kBorder + 0.5 + along * steps(tileWidth);
    const double y = tileY + kBorder + 0.5 + downward * steps(tileHeight);
    return glm::dvec2(x / kWidth, y / kHeight);
}

glm::dvec2 SkyAtlas::Piece::pieceCoordinates(double x, double y) const {
    const double along = (x - (tileX + kBorder + 0.5)) / steps(tileWidth);
    const double downward = (y - (tileY + kBorder + 0.5)) / steps(tileHeight);
    return turned ? glm::dvec2(downward, along) : glm::dvec2(along, downward);
}

bool SkyAtlas::Piece::holdsPixel(int x, int y) const {
    return x >= tileX && x < tileX + tileWidth && y >= tileY && y < tileY + tileHeight;
}

// The top face and the upper halves fill the picture but for a square in
// its corner: two upper halves lie below the top face, two turned ones
// beside it. The square holds the lower halves and the bottom face.
SkyAtlas::SkyAtlas(const glm::dvec3& half) {
    const glm::dvec3 x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0), z(0.0, 0.0, 1.0);
    const int wide = 320, upper = 96, lowerWide = 96, lower = 48;
    pieces_ = {piece(half, y, z, 0.0, 1.0, {0, 0, wide, wide, false}),
               piece(half, -z, y, 0.0, 0.5, {0, wide, wide, upper, false}),
               piece(half, x, y, 0.0, 0.5, {0, wide + upper, wide, upper, false}),
               piece(half, z, y, 0.0, 0.5, {wide, 0, upper, wide, true}),
               piece(half, -x, y, 0.0, 0.5, {wide + upper, 0, upper, wide, true}),
               piece(half, -z, y, 0.5, 1.0, {wide, wide, lowerWide, lower, false}),
               piece(half, x, y, 0.5, 1.0, {wide + lowerWide, wide, lowerWide, lower, false}),
               piece(half, z, y, 0.5, 1.0, {wide, wide + lower, lowerWide, lower, false}),
               piece(half, -x, y, 0.5, 1.0, {wide + lowerWide, wide + lower, lowerWide, lower, false}),
               piece(half, -y, -z, 0.0, 1.0, {wide, wide + 2 * lower, lowerWide, lowerWide, false})};
}

glm::dvec3 SkyAtlas::pointAtTexel(double x, double y) const {
    for (const Piece& p : pieces_)
        if (p.holdsPixel(static_cast<int>(x), static_cast<int>(y))) {
            const glm::dvec2 st = p.pieceCoordinates(x, y);
            return p.point(st.x, st.y);
        }
    return glm::dvec3(0.0, 1.0, 0.0);
}

} // namespace assetgen
