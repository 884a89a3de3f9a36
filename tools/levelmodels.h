#pragma once

#include "fbxscene.h"
#include "objectmodels.h"

#include <vector>

namespace assetgen {

// The static geometry of the two levels, in world space: one node per
// surface picture (see FbxScene::surface), built from floors, walls, ramps,
// pits, terraces and islands (LevelKit) to fit the objects' fixed places.
//
// Level 0: an upper storey at y -15 around the start (main hall, west wing
// with a terrace and a sunken bay, and the vault behind the rising door)
// over a lower hall at y -155, reached by a shaft from the vault only.
// Level 1: grass at y -5 with a sunken basin, a tiered hill and a raised
// spot; floating islands at y 96.5 joined by the platforms, reached from
// the ground by the lift only.
class LevelModels {
public:
    static std::vector<ModelFile> files();

    static FbxScene level1();     // "level1.FBX", level index 0
    static FbxScene level2_5();   // "level2_5.FBX", level index 1
};

} // namespace assetgen
