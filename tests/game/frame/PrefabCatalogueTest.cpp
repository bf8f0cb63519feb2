/*
 * Loads the asset files the game ships with and fails on what the loader reports. One test goes
 * through the GameAsset values, one through the prefab directory and one through the scene
 * directory. Instances are destroyed, and a frame is run, before the next file is loaded, so that
 * errors belong to the file named in the message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/asset/Assets.h"
#include "engine/scene/Component.h"
#include "game/frame/GameAsset.h"
#include "testkit/TestApp.h"

namespace {
namespace fs = std::filesystem;

// Puts each error on an indented line of its own; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const auto& e : errors) all += "  " + e + "\n";
    return all;
}

// Every asset the game can ask for exists, and every prefab and scene file loads without a broken
// reference, an unknown component type or a sprite path with no picture.
TEST(PrefabCatalogue, EveryGameAssetHasAPrefabThatLoadsCleanly) {
    testkit::TestApp app;
    engine::Assets& assets = app.engine().assets();
    // Counts through the enum with both ends included, so its values have to be contiguous.
    for (int value = game::gameAssetFirst; value <= game::gameAssetLast; ++value) {
        auto asset = static_cast<game::GameAsset>(value);
        std::string path = game::assetPath(asset);
        // A missing file ends the test here, while the load errors below are collected over all
        // assets.
        ASSERT_TRUE(assets.prefabExists(path)) << "missing asset " << path;
        auto result = assets.instantiate(path, app.scene());
        EXPECT_NE(result.node, nullptr) << path;
        EXPECT_TRUE(result.errors.empty()) << path << ":\n" << joined(result.errors);
        // The node is null when loading failed, and that has already been reported above.
        if (result.node) engine::destroyImmediate(result.node);
        app.frame();
    }
}

TEST(PrefabCatalogue, EveryPrefabFileLoadsCleanly) {
    testkit::TestApp app;
    engine::Assets& assets = app.engine().assets();
    fs::path prefabs = fs::path(assets.root()) / "prefabs";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") continue;
        // Turns a file into the name the loader expects: TipWindow/TipWindow.json below prefabs
        // becomes "TipWindow/TipWindow", with forward slashes on every platform.
        std::string path = fs::relative(entry.path(), prefabs).replace_extension().generic_string();
        auto result = assets.instantiate(path, app.scene());
        EXPECT_NE(result.node, nullptr) << path;
        EXPECT_TRUE(result.errors.empty()) << path << ":\n" << joined(result.errors);
        if (result.node) engine::destroyImmediate(result.node);
        app.frame();
        ++checked;
    }
    // Keeps an empty or nearly empty directory from passing with nothing checked.
    EXPECT_GE(checked, game::gameAssetLast);
}

TEST(PrefabCatalogue, EverySceneFileLoadsCleanly) {
    for (const auto& entry : fs::directory_iterator(fs::path(VEGSTALL_ASSET_DIR) / "scenes")) {
        // A new app per scene keeps the roots of one file from mixing with those of the next.
        testkit::TestApp sceneApp;
        auto errors =
            sceneApp.engine().assets().loadSceneRoots(entry.path().stem().string(), sceneApp.scene());
        EXPECT_TRUE(errors.empty()) << entry.path() << ":\n" << joined(errors);
    }
}

}  // namespace
