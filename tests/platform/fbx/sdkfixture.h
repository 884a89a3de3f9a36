#pragma once

// A manager with a scene and an importer, torn down after each test; the
// import reads files held in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fbxsdk.h"

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        manager = KFbxSdkManager::Create();
        scene = KFbxScene::Create(manager, "Scene");
        importer = KFbxImporter::Create(manager, "Importer");
    }
    void TearDown() override { manager->Destroy(); }

    bool import(const std::vector<uint8_t>& bytes) {
        return importer->InitializeFromMemory(bytes.data(), bytes.size()) && importer->Import(scene);
    }
    bool import(const std::string& text) { return import(std::vector<uint8_t>(text.begin(), text.end())); }
    KFbxNode* rootChild(int i) { return scene->GetRootNode()->GetChild(i); }

    KFbxSdkManager* manager;
    KFbxScene* scene;
    KFbxImporter* importer;
};
