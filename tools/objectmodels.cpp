#include "objectmodels.h"

#include "assetpaths.h"
#include "meshbuilder.h"
#include "skyatlas.h"

#include <cmath>

namespace assetgen {

// The game draws the sky box around the eye at the far end of the depth
// range, so its size changes nothing on screen: it need only stay between
// the near plane (0.1) and the far plane (1000). Its height to width sets
// how the picture's texels fall between walls and ceiling (SkyAtlas).
const glm::dvec3 ObjectModels::kSkyHalfSize(100.0, 57.0, 100.0);

namespace {

const double kPi = 3.14159265358979323846;

// A scene of one node whose mesh `fill` builds.
template <typename Fill>
FbxScene single(const char* name, const char* textureFile, Fill fill) {
    FbxScene scene;
    SceneNode& node = scene.node(scene.addNode(name, assetpaths::texture(textureFile)));
    MeshBuilder builder(node.mesh);
    fill(builder, node);
    return scene;
}

// Corner k of a regular octagon of the given radius at height y.
glm::dvec3 octagonCorner(int k, double radius, double y) {
    double angle = 2.0 * kPi * (k % 8) / 8.0;
    return glm::dvec3(radius * std::sin(angle), y, radius * std::cos(angle));
}

} // namespace

std::vector<ModelFile> ObjectModels::files() {
    return {{"sphere.FBX", &ObjectModels::sphere},       {"gem2.FBX", &ObjectModels::gem},
            {"crate.FBX", &ObjectModels::crate},         {"bigCrate.FBX", &ObjectModels::bigCrate},
            {"door3.FBX", &ObjectModels::gate},          {"door.FBX", &ObjectModels::platform},
            {"cylenemy.FBX", &ObjectModels::cylEnemy},   {"coneEnemy.FBX", &ObjectModels::coneEnemy},
            {"orb.FBX", &ObjectModels::orb},             {"mace.FBX", &ObjectModels::mace},
            {"skybox.FBX", &ObjectModels::skybox},       {"nullquad.FBX", &ObjectModels::nullquad}};
}

FbxScene ObjectModels::sphere() {
    return single("Ball", "ball.png", [](MeshBuilder& b, SceneNode&) { b.sphere(glm::dvec3(0.0), 1.0, 16, 32); });
}

FbxScene ObjectModels::gem() {
    FbxScene scene;
    // Crown: table, eight sloped facets and the girdle band, down to y = 0.
    const int crown = scene.addNode("GemCrown", assetpaths::texture("gem.png"));
    scene.node(crown).translation = glm::dvec3(0.0, 0.4, 0.0);
    scene.node(crown).rotation = glm::dvec3(0.0, 22.5, 0.0);
    MeshBuilder top(scene.node(crown).mesh);
    std::vector<glm::dvec3> table;
    for (int k = 0; k < 8; ++k) {
        table.push_back(octagonCorner(k, 0.85, 0.75));
        top.quad(octagonCorner(k, 1.5, 0.2), octagonCorner(k + 1, 1.5, 0.2), octagonCorner(k + 1, 0.85, 0.75),
                 octagonCorner(k, 0.85, 0.75));
        top.quad(octagonCorner(k, 1.5, 0.0), octagonCorner(k + 1, 1.5, 0.0), octagonCorner(k + 1, 1.5, 0.2),
                 octagonCorner(k, 1.5, 0.2));
    }
    top.polygon(table);
    // Pavilion: modelled pointing up and turned upside down by its node,
    // under the crown, so the file has a nested, rotated node.
    const int pavilion = scene.addNode("GemPavilion", assetpaths::texture("gem.png"), crown);
    scene.node(pavilion).rotation = glm::dvec3(180.0, 0.0, 0.0);
    MeshBuilder bottom(scene.node(pavilion).mesh);
    for (int k = 0; k < 8; ++k)
        bottom.triangle(octagonCorner(k, 1.5, 0.0), octagonCorner(k + 1, 1.5, 0.0), glm::dvec3(0.0, 1.6, 0.0));
    return scene;
}

FbxScene ObjectModels::crate() {
    return single("Crate", "crate.png", [](MeshBuilder& b, SceneNode& node) {
        b.box(glm::dvec3(0.0), glm::dvec3(1.0));
        node.scaling = glm::dvec3(8.0);
    });
}

FbxScene ObjectModels::bigCrate() {
    return single("BigCrate", "bigcrate.png", [](MeshBuilder& b, SceneNode& node) {
        b.box(glm::dvec3(0.0), glm::dvec3(1.0));
        node.scaling = glm::dvec3(36.0);
    });
}

FbxScene ObjectModels::gate() {
    // Built facing z, 146 wide; the node turns it a quarter about y so that it
    // closes an opening across x: 4 x 114 x 146 in the world.
    return single("Gate", "gate.png", [](MeshBuilder& b, SceneNode& node) {
        b.box(glm::dvec3(0.0), glm::dvec3(146.0, 114.0, 4.0));
        node.rotation = glm::dvec3(0.0, 90.0, 0.0);
    });
}

FbxScene ObjectModels::platform() {
    return single("Platform", "platform.png",
                  [](MeshBuilder& b, SceneNode&) { b.box(glm::dvec3(0.0), glm::dvec3(24.0, 1.0, 24.0)); });
}

FbxScene ObjectModels::cylEnemy() {
    // A hull 6 high with a dome 2 high on it: 8 across, from y -4 to 4. The
    // picture's top rows colour the dome and the base, the rest the hull.
    return single("CylEnemy", "enemy.png", [](MeshBuilder& b, SceneNode&) {
        b.stretchTexture(glm::dvec2(0.0, 0.15), glm::dvec2(1.0, 1.0));
        b.cylinder(glm::dvec3(0.0, -4.0, 0.0), 4.0, 6.0, 24, Facing::Outward, false);
        b.stretchTexture(glm::dvec2(0.0, 0.0), glm::dvec2(1.0, 0.14));
        b.cone(glm::dvec3(0.0, 2.0, 0.0), glm::dvec3(0.0, 4.0, 0.0), 4.0, 24, false);
        b.disc(glm::dvec3(0.0, -4.0, 0.0), 4.0, 24, false);
    });
}

FbxScene ObjectModels::coneEnemy() {
    return single("ConeEnemy", "enemy.png", [](MeshBuilder& b, SceneNode& node) {
        b.cone(glm::dvec3(0.0, -1.0, 0.0), glm::dvec3(0.0, 1.0, 0.0), 1.0, 16);
        node.scaling = glm::dvec3(3.0);
    });
}

FbxScene ObjectModels::orb() {
    return single("Orb", "orb.png", [](MeshBuilder& b, SceneNode&) { b.sphere(glm::dvec3(0.0), 0.5, 10, 16); });
}

FbxScene ObjectModels::mace() {
    return single("Mace", "mace.png", [](MeshBuilder& b, SceneNode&) {
        b.sphere(glm::dvec3(0.0), 0.55, 10, 16);
        // Spikes along the six axes and the eight diagonals; their bases sit
        // inside the ball, so they need no caps.
        std::vector<glm::dvec3> directions;
        for (int axis = 0; axis < 3; ++axis)
            for (double sign : {-1.0, 1.0}) {
                glm::dvec3 d(0.0);
                d[axis] = sign;
                directions.push_back(d);
            }
        for (int corner = 0; corner < 8; ++corner)
            directions.push_back(glm::normalize(
                glm::dvec3(corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, corner & 4 ? 1.0 : -1.0)));
        for (const glm::dvec3& d : directions)
            b.cone(d * 0.45, d * 1.0, 0.17, 8, false);
    });
}

FbxScene ObjectModels::skybox() {
    // Modelled around its own origin, where the game puts the eye. Each
    // piece shows its own tile of the picture (SkyAtlas). Every corner's
    // normal points at the centre, as a surface seen from there faces.
    return single("SkyBox", "sky.png", [](MeshBuilder&, SceneNode& node) {
        const SkyAtlas atlas(kSkyHalfSize);
        for (const SkyAtlas::Piece& piece : atlas.pieces()) {
            auto corner = [&piece](double s, double t) {
                const glm::dvec3 p = piece.point(s, t);
                return MeshVertex{p, -glm::normalize(p), piece.uv(s, t)};
            };
            const MeshVertex topLeft = corner(0.0, 0.0), topRight = corner(1.0, 0.0);
            const MeshVertex bottomRight = corner(1.0, 1.0), bottomLeft = corner(0.0, 1.0);
            node.mesh.addTriangle(bottomLeft, bottomRight, topRight);
            node.mesh.addTriangle(bottomLeft, topRight, topLeft);
        }
    });
}

FbxScene ObjectModels::nullquad() {
    // The zero's picture is stored upside down like the other digits, since
    // the on-screen quad shows its first row along the bottom edge; so this
    // quad, too, maps v = 0 to its bottom edge.
    return single("NullQuad", "null.png", [](MeshBuilder&, SceneNode& node) {
        const glm::dvec3 n(0.0, 0.0, 1.0);
        const MeshVertex bottomLeft{{-0.31, -0.4, 0.0}, n, {0.0, 0.0}}, bottomRight{{0.31, -0.4, 0.0}, n, {1.0, 0.0}};
        const MeshVertex topRight{{0.31, 0.4, 0.0}, n, {1.0, 1.0}}, topLeft{{-0.31, 0.4, 0.0}, n, {0.0, 1.0}};
        node.mesh.addTriangle(bottomLeft, bottomRight, topRight);
        node.mesh.addTriangle(bottomLeft, topRight, topLeft);
    });
}

} // namespace assetgen
