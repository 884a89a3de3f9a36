#pragma once
// A level's content as the level makes it: a physics world with its ball,
// small template Models, and the content built from them.
#include "assets/model.h"
#include "game/testmesh.h"
#include "game/levelcontent.h"
#include "physics/myphysx.h"
#include "render/renderer.h"

namespace gametest {

// Triangles of each template Model; a draw test tells the templates apart by them.
struct TemplateSizes {
    int gem = 1, crate = 1, bigCrate = 1, door = 1, platform = 1, enemy = 1;
};

struct ContentWorld {
    // With a renderer, the templates are uploaded before the content copies
    // them, as the level does.
    explicit ContentWorld(int levelIndex, const TemplateSizes& sizes = TemplateSizes(),
                          Renderer* uploader = nullptr);
    ~ContentWorld();

    NxActor* actor(const char* name) { return world.findActor(name); }
    // One physics step of `seconds`, waited for.
    void step(float seconds);

    PhysicsWorld world;
    Model gem, crate, bigCrate, door, platform, enemy;
    LevelContent* content;

private:
    ContentWorld(const ContentWorld&) = delete;
    ContentWorld& operator=(const ContentWorld&) = delete;
};

} // namespace gametest
