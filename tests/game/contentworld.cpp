/*
 * Builds a PhysicsWorld, gives each of six template Models its test triangle count and a bounding
 * sphere, uploads them when a renderer is given, then makes a LevelContent from the templates and
 * the world. The destructor deletes that content before releasing the world, and step runs one
 * simulate, flush and blocking fetch.
 */
#include "game/contentworld.h"

namespace gametest {

ContentWorld::ContentWorld(int levelIndex, const TemplateSizes& sizes, Renderer* uploader)
    : content(nullptr) {
    world.init();
    struct Template { Model* model; int triangles; };
    const Template templates[] = {{&gem, sizes.gem},           {&crate, sizes.crate},
                                  {&bigCrate, sizes.bigCrate}, {&door, sizes.door},
                                  {&platform, sizes.platform}, {&enemy, sizes.enemy}};
    for (const Template& t : templates) {
        fillTriangles(*t.model, t.triangles, 1.0f);
        t.model->computeBoundingSphere();
        if (uploader) uploader->uploadModel(t.model);
    }
    content = new LevelContent(levelIndex, &gem, &crate, &bigCrate, &door, &platform, &enemy,
                               &world);
}

ContentWorld::~ContentWorld() {
    delete content;
    world.release();
}

void ContentWorld::step(float seconds) {
    world.scene->simulate(seconds);
    world.scene->flushStream();
    world.scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
}

} // namespace gametest
