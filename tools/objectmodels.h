#pragma once

#include "fbxscene.h"

#include <string>
#include <vector>

namespace assetgen {

// A model file the game loads, by its name in models/ and how to build it.
struct ModelFile {
    std::string fileName;     // e.g. "crate.FBX"
    FbxScene (*build)();
};

// The object models, each around its own origin in the units of the physics:
// the game places them at their positions or draws them from their poses.
class ObjectModels {
public:
    static std::vector<ModelFile> files();

    static FbxScene sphere();      // the ball: radius 1, checkered so its rolling shows
    static FbxScene gem();         // a cut jewel: crown and pavilion (a child node), about 3 across
    static FbxScene crate();       // cube of edge 8 (a unit cube scaled by its node)
    static FbxScene bigCrate();    // cube of edge 36 (the same, scaled)
    static FbxScene gate();        // door3: 4 x 114 x 146, a slab turned by its node
    static FbxScene platform();    // door: slab 24 x 1 x 24
    static FbxScene cylEnemy();    // about 8 across and 8 high
    static FbxScene coneEnemy();   // a cone, scaled by its node
    static FbxScene orb();         // sphere about 1 across
    static FbxScene mace();        // spiked ball about 2 across
    static FbxScene skybox();      // closed box seen from inside, around its origin
    static FbxScene nullquad();    // one quad carrying the on-screen zero

    // Half the sky box's width, height and depth.
    static const glm::dvec3 kSkyHalfSize;
};

} // namespace assetgen
