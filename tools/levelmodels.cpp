#include "levelmodels.h"

#include "assetpaths.h"
#include "meshbuilder.h"

namespace assetgen {

namespace {

// One repeat of a floor picture every this many units.
const double kFloorTile = 16.0;

// Until the levels are built: one slab 2 thick over `area` whose top face,
// tiled with `texture`, lies at topY.
FbxScene floorOnly(const char* surface, const char* texture, const Rect& area, double topY) {
    FbxScene scene;
    MeshBuilder builder(scene.surface(surface, assetpaths::texture(texture)));
    builder.tileTexture(kFloorTile);
    const glm::dvec3 centre((area.x0 + area.x1) * 0.5, topY - 1.0, (area.z0 + area.z1) * 0.5);
    builder.box(centre, glm::dvec3(area.x1 - area.x0, 2.0, area.z1 - area.z0));
    return scene;
}

} // namespace

std::vector<ModelFile> LevelModels::files() {
    return {{"level1.FBX", &LevelModels::level1}, {"level2_5.FBX", &LevelModels::level2_5}};
}

FbxScene LevelModels::level1() {
    return floorOnly("Stone", "stone.png", Rect{-500.0, 280.0, -220.0, 230.0}, -15.0);
}

FbxScene LevelModels::level2_5() {
    return floorOnly("Grass", "grass.png", Rect{-280.0, 220.0, -220.0, 220.0}, -5.0);
}

} // namespace assetgen
