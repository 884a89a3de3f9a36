// Level 0 from start to first frame, and its pieces: window and shaders,
// FBX reading, texture decoding, the whole model import, upload and physics
// cooking, each made the way the level makes it. Run it from the build
// folder (the game's paths start with "../") under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench/levelload_bench [runs]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/image.h"
#include "assets/imageloader.h"
#include "assets/model.h"
#include "assets/modelimporter.h"
#include "benchtiming.h"
#include "fbxsdk.h"
#include "game/level.h"
#include "glfw.h"
#include "physics/myphysx.h"
#include "render/renderer.h"
#include "render/windowsettings.h"
#include "support/gamedriver.h"

namespace {

using benchtiming::timeMs;

// The level file first, then the object files, as the level loads them.
const char* const kModelFiles[] = {
    "../models/level1.FBX",   "../models/sphere.FBX",  "../models/coneEnemy.FBX", "../models/gem2.FBX",
    "../models/crate.FBX",    "../models/bigCrate.FBX", "../models/door3.FBX",    "../models/cylenemy.FBX",
    "../models/nullquad.FBX", "../models/orb.FBX",     "../models/mace.FBX",      "../models/skybox.FBX",
    "../models/door.FBX",
};
const int kModelFileCount = sizeof(kModelFiles) / sizeof(kModelFiles[0]);
const int kLevelFile = 0, kBallFile = 1, kGemFile = 3, kHudQuadFile = 8, kSpareFile = 2;

// Every picture these files' materials name, once each.
const char* const kTextureFiles[] = {
    "../Texturen/brick.png", "../Texturen/planks.png", "../Texturen/rock.png",     "../Texturen/stone.png",
    "../Texturen/ball.png",  "../Texturen/enemy.png",  "../Texturen/gem.png",      "../Texturen/crate.png",
    "../Texturen/bigcrate.png", "../Texturen/gate.png", "../Texturen/null.png",    "../Texturen/orb.png",
    "../Texturen/mace.png",  "../Texturen/sky.png",    "../Texturen/platform.png",
};

struct Piece {
    const char* name;
    std::vector<double> ms;
};

enum PieceIndex {
    kWhole, kFirstFrame, kWindow, kFbxRead, kTextures, kTextureUpload, kImport, kUpload, kCooking, kPieceCount
};

std::vector<Piece> gPieces = {
    {"new Level(...) whole", {}},
    {"start to first frame", {}},
    {"window, context, shaders", {}},
    {"FBX reading, 13 files", {}},
    {"texture decoding, 15 files", {}},
    {"texture upload + mipmaps, 15 files", {}},
    {"ModelImporter::loadFile, 13 files", {}},
    {"Renderer::uploadModel", {}},
    {"PhysicsWorld init + level actors", {}},
};

// Meshes given a texture by the last import: one picture decoded and uploaded each.
int gTexturedMeshes = 0;

WindowSettings makeSettings() {
    WindowSettings settings;
    settings.setMode(false);
    settings.setWidth(1024);
    settings.setHeight(768);
    return settings;
}

// The whole level, timed to its constructor's end and to its first swap.
void timeWholeLevel(WindowSettings* settings) {
    testsupport::GameDriver driver;
    benchtiming::Clock::time_point start = benchtiming::Clock::now();
    Level* level = new Level(settings, 0);  // lives on, as levels do in the game
    gPieces[kWhole].ms.push_back(benchtiming::millisecondsSince(start));
    gCurrentLevel = level;
    driver.onFrame = [start](testsupport::GameDriver& d) {
        if (d.frame() == 1) gPieces[kFirstFrame].ms.push_back(benchtiming::millisecondsSince(start));
        d.hold(GLFW_KEY_ESC);
    };
    level->run();
}

// Initialize and Import alone, on SDK objects made as the importer makes them.
void readFbxFile(const char* path) {
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    KFbxScene* scene = KFbxScene::Create(manager, "Scene");
    KFbxImporter* importer = KFbxImporter::Create(manager, "Importer");
    if (!importer->Initialize(path, -1, manager->GetIOSettings()) || !importer->Import(scene, false))
        std::printf("%s could not be read: %s\n", path, importer->GetLastErrorString());
    manager->Destroy();
}

void timeFbxReading() {
    gPieces[kFbxRead].ms.push_back(timeMs([] {
        for (const char* path : kModelFiles) readFbxFile(path);
    }));
}

void timeTextureDecoding() {
    std::vector<Image*> images;
    ImageLoader loader;
    gPieces[kTextures].ms.push_back(timeMs([&] {
        for (const char* path : kTextureFiles) images.push_back(loader.loadImage(path));
    }));
    // Each model takes its picture into a texture, as the importer has it do.
    std::vector<Model*> models(images.size());
    for (Model*& model : models) model = new Model();
    gPieces[kTextureUpload].ms.push_back(timeMs([&] {
        for (size_t i = 0; i < images.size(); ++i) models[i]->createTexture(images[i]);
    }));
    for (Model* model : models) delete model;
}

// The models the level uploads: every level and gem mesh, the first of the rest.
std::vector<Model*> uploadedModels(ModelImporter* importers[]) {
    std::vector<Model*> models;
    for (int f = 0; f < kModelFileCount; ++f) {
        if (f == kSpareFile || f == kHudQuadFile) continue;
        for (Model* m = importers[f]->firstModel; m; m = m->getNext()) {
            models.push_back(m);
            if (f != kLevelFile && f != kGemFile) break;
        }
    }
    return models;
}

// One pass over the pieces in a fresh window, in the order the level runs them.
void timePieces(WindowSettings* settings) {
    Renderer* renderer = new Renderer(settings, 0);
    gPieces[kWindow].ms.push_back(timeMs([renderer] { renderer->init(); }));
    timeFbxReading();
    timeTextureDecoding();

    ModelImporter* importers[kModelFileCount];
    for (ModelImporter*& importer : importers) importer = new ModelImporter();
    gPieces[kImport].ms.push_back(timeMs([&importers] {
        for (int f = 0; f < kModelFileCount; ++f) importers[f]->loadFile(kModelFiles[f], false);
    }));
    gTexturedMeshes = 0;
    for (ModelImporter* importer : importers)
        for (Model* m = importer->firstModel; m; m = m->getNext()) gTexturedMeshes += m->getImage() != nullptr;

    std::vector<Model*> models = uploadedModels(importers);
    gPieces[kUpload].ms.push_back(timeMs([&] {
        for (Model* m : models) renderer->uploadModel(m);
    }));
    for (Model* m : models) renderer->deleteModelBuffers(m);

    PhysicsWorld* physics = new PhysicsWorld();
    gPieces[kCooking].ms.push_back(timeMs([&] {
        physics->init();
        for (Model* m = importers[kLevelFile]->firstModel; m; m = m->getNext()) physics->createLevelActor(m);
    }));
    // The world, like a level's, stays until the program ends.
    for (ModelImporter* importer : importers) delete importer;
    renderer->shutdown();
    delete renderer;
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs <= 0) runs = 5;
    WindowSettings settings = makeSettings();
    for (int run = 0; run < runs; ++run) {
        timeWholeLevel(&settings);
        timePieces(&settings);
    }
    std::printf("\nlevel 0, 1024 x 768, %d runs\n%-36s %10s %10s %10s\n", runs, "piece", "median ms", "min ms",
                "max ms");
    for (const Piece& piece : gPieces) {
        std::vector<double> sorted = piece.ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-36s %10.2f %10.2f %10.2f\n", piece.name, benchtiming::median(sorted), sorted.front(),
                    sorted.back());
    }
    std::printf("the import decodes and uploads a picture for each of its %d textured meshes\n", gTexturedMeshes);
    return 0;
}
