#pragma once

#include "fbxscene.h"
#include "objectmodels.h"

#include <vector>

namespace assetgen {

// The static geometry of the two levels, in world space: one node per
// surface picture (see FbxScene::surface), built with MeshBuilder.
//
// For now each level is a single large floor so that the game can run:
// level 0 stands on y = -15, level 1 on y = -5.
class LevelModels {
public:
    static std::vector<ModelFile> files();

    static FbxScene level1();     // "level1.FBX", level index 0
    static FbxScene level2_5();   // "level2_5.FBX", level index 1
};

} // namespace assetgen
