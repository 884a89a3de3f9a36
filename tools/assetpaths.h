#pragma once

#include <string>

namespace assetgen {

// Where the game looks for its files, relative to its working directory
// (the game runs from a folder beside models/ and Texturen/).
namespace assetpaths {

inline const char* modelsFolder() { return "models"; }
inline const char* texturesFolder() { return "Texturen"; }

// The name an FBX file records for a texture: the game hands it to the
// image loader as it stands.
inline std::string texture(const std::string& fileName) {
    return std::string("../") + texturesFolder() + "/" + fileName;
}

} // namespace assetpaths

} // namespace assetgen
