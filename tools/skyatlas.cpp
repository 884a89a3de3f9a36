#include "skyatlas.h"

namespace assetgen {

namespace {

// A face on the side of the box that `outward` points to, seen from inside
// with `up` upwards; its tile at (x, y) is `width` by `height` pixels.
SkyAtlas::Face face(const glm::dvec3& half, const glm::dvec3& outward, const glm::dvec3& up, int x, int y, int width,
                    int height) {
    const glm::dvec3 inward = -outward;
    const glm::dvec3 right = glm::cross(up, inward);
    const glm::dvec3 centre = outward * glm::abs(glm::dot(outward, half));
    const glm::dvec3 halfAcross = right * glm::abs(glm::dot(right, half));
    const glm::dvec3 halfUp = up * glm::abs(glm::dot(up, half));
    return {centre - halfAcross + halfUp, halfAcross * 2.0, -halfUp * 2.0, x, y, width, height};
}

} // namespace

glm::dvec2 SkyAtlas::Face::uv(double s, double t) const {
    const double x = tileX + kBorder + 0.5 + s * (tileWidth - 2 * kBorder - 1);
    const double y = tileY + kBorder + 0.5 + t * (tileHeight - 2 * kBorder - 1);
    return glm::dvec2(x / kWidth, y / kHeight);
}

glm::dvec2 SkyAtlas::Face::faceCoordinates(double x, double y) const {
    return glm::dvec2((x - (tileX + kBorder + 0.5)) / (tileWidth - 2 * kBorder - 1),
                      (y - (tileY + kBorder + 0.5)) / (tileHeight - 2 * kBorder - 1));
}

bool SkyAtlas::Face::holdsPixel(int x, int y) const {
    return x >= tileX && x < tileX + tileWidth && y >= tileY && y < tileY + tileHeight;
}

// The walls' tiles are as wide as the ceiling's and the floor's, and as high
// as each other, so two faces always have as many texels along their edge.
SkyAtlas::SkyAtlas(const glm::dvec3& size) {
    const glm::dvec3 half = size * 0.5;
    const glm::dvec3 x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0), z(0.0, 0.0, 1.0);
    faces_ = {face(half, -z, y, 0, 0, 512, 256),     face(half, x, y, 512, 0, 512, 256),
              face(half, z, y, 0, 256, 512, 256),    face(half, -x, y, 512, 256, 512, 256),
              face(half, y, z, 0, 512, 512, 512),    face(half, -y, -z, 512, 512, 512, 512)};
}

glm::dvec3 SkyAtlas::pointAtTexel(double x, double y) const {
    for (const Face& f : faces_)
        if (f.holdsPixel(static_cast<int>(x), static_cast<int>(y))) {
            const glm::dvec2 st = f.faceCoordinates(x, y);
            return f.point(st.x, st.y);
        }
    return glm::dvec3(0.0, 1.0, 0.0);
}

} // namespace assetgen
