// asset_generator <root>: writes every model and picture the game loads into
// <root>/models and <root>/Texturen (root: the repository, or any folder).
#include "assetgenerator.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cout << "usage: asset_generator <output root>" << std::endl;
        return 2;
    }
    assetgen::AssetGenerator generator(argv[1]);
    if (!generator.run())
        return 1;
    std::cout << "asset_generator: wrote " << generator.writtenFiles().size() << " files under " << argv[1]
              << std::endl;
    return 0;
}
