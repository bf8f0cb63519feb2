/*
 * Checks three ways of reusing things: the object pool, the scene singleton component and the
 * asset cache. The pool parks deactivated objects per asset and hands them out again before it
 * loads anything. The scene singleton settles on one live copy, whatever was placed in the scene.
 * The cache ties a path to the type it was first loaded as and remembers misses too. The pool and
 * singleton tests boot a TestApp first, because they look up nodes such as "TopCanvas" and
 * "Global".
 */
#include <gtest/gtest.h>

#include "engine/asset/Assets.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/AssetPool.h"
#include "game/frame/Global.h"
#include "testkit/TestApp.h"

using game::AppObjectPool;
using game::GameAsset;
using testkit::TestApp;

namespace {

TEST(AppObjectPool, ParkedObjectsComeBackLastInFirstOutUnderTheirNewParent) {
    TestApp app;
    app.boot();
    AppObjectPool& pool = *AppObjectPool::Instance();
    engine::Node* parent = app.node("TopCanvas");
    engine::Node* a = pool.getObject(GameAsset::Cash, {1, 2, 0}, {}, parent, "", false);
    engine::Node* b = pool.getObject(GameAsset::Cash, {}, {}, parent, "", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Cash");
    EXPECT_EQ(a->localPosition().xy(), (engine::Vec2{1, 2}));
    // Parked in the order a, b, so the calls below return b first and then a.
    pool.storeObject(a, GameAsset::Cash, false);
    pool.storeObject(b, GameAsset::Cash, false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.parkedCount(GameAsset::Cash), 2u);

    // Differs from the parent used at creation, which shows that a reused object is moved to the
    // parent given in the call.
    engine::Node* other = app.node("Global");
    EXPECT_EQ(pool.getObject(GameAsset::Cash, {}, {}, other, "", false), b);
    EXPECT_EQ(pool.getObject(GameAsset::Cash, {}, {}, other, "", false), a);
    // Parking switched the object off; taking it out has to switch it on again.
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->parent(), other);
}

TEST(AppObjectPool, AGivenAssetPathIsUsedOnlyWhenNothingIsParked) {
    TestApp app;
    app.boot();
    AppObjectPool& pool = *AppObjectPool::Instance();
    // The toast window's own asset path; the pooled object still carries the asset's name.
    engine::Node* window =
        pool.getObject(GameAsset::TipWindow, {}, {}, nullptr, "TipWindow/TipWindow", false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->name(), "TipWindow");
    pool.storeObject(window, GameAsset::TipWindow, false);
    // The path leads nowhere, yet the parked window comes back, so the path was not read. The same
    // call below finds the stack empty and fails on it.
    EXPECT_EQ(pool.getObject(GameAsset::TipWindow, {}, {}, nullptr, "Prefabs/NoSuchAsset", false), window);
    EXPECT_EQ(pool.getObject(GameAsset::TipWindow, {}, {}, nullptr, "Prefabs/NoSuchAsset", false), nullptr)
        << "with the stack empty the given (missing) path is loaded";
    // A null parent gives null, so callers may pass on a failed lookup.
    EXPECT_EQ(pool.getSubPageFromParent(nullptr, "x"), nullptr);
    EXPECT_EQ(pool.getSubPageFromParent(app.node("TopCanvas"), "LoginWindow"),
              app.node("TopCanvas/LoginWindow"));
}

TEST(AppObjectPool, BackgroundSitsBehindEverythingAndTakesTaps) {
    TestApp app;
    app.boot();
    engine::Node* page = app.node("TopCanvas/LoginWindow");
    int taps = 0;
    engine::Node* back = AppObjectPool::Instance()->addBackground(page, [&] { ++taps; });
    ASSERT_NE(back, nullptr);
    // First among the children, which puts its siblings in front of it.
    EXPECT_EQ(page->child(0), back);
    // Alpha 0 keeps the image invisible while the node still has one.
    EXPECT_EQ(back->getComponent<engine::Image>()->color(), (engine::Color{255, 255, 255, 0}));
    EXPECT_EQ(back->rectSize(), page->rectSize());
    back->getComponent<engine::Button>()->invokeClick();
    EXPECT_EQ(taps, 1);
    // Without a handler the background gets no Button at all. This is a second background on the
    // same page, and destroyObjects has to remove both.
    EXPECT_EQ(AppObjectPool::Instance()->addBackground(page, nullptr)->getComponent<engine::Button>(),
              nullptr);

    AppObjectPool::Instance()->destroyObjects(page);
    EXPECT_EQ(page->childCount(), 0u);
}

// Passes itself as the template argument, so Instance() returns a Service pointer without a cast.
struct Service : game::SceneSingleton<Service> {};

TEST(SceneSingleton, DuplicatesAreDestroyedAndAFreshOneLivesOnGlobal) {
    engine::ComponentRegistry::global().add<Service>("Service");
    TestApp app;
    app.boot();
    engine::Node* one = app.scene().createNode("One");
    one->addComponent<Service>();
    // Exactly one copy exists, so it is adopted where it stands and its node is renamed from
    // "One".
    Service* only = Service::Instance();
    EXPECT_EQ(&only->node(), one);
    EXPECT_EQ(one->name(), "Service") << "a single stray copy takes the type's name";

    engine::destroyImmediate(one);
    app.frame();
    app.scene().createNode("A")->addComponent<Service>();
    app.scene().createNode("B")->addComponent<Service>();
    // With two copies neither is kept: both nodes go, and a new component is put on Global.
    Service* fresh = Service::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(app.log().contains(
        "Class Service exists multiple times in violation of singleton pattern. Destroying all copies"));
    EXPECT_EQ(&fresh->node(), app.node("Global"));
    EXPECT_EQ(app.node("A"), nullptr);
    EXPECT_EQ(app.node("B"), nullptr);
    EXPECT_EQ(Service::Instance(), fresh);

    // Removes the component but not its node, and the frame lets it take effect. From then on
    // Instance() returns null and does not create a replacement, so code that runs during shutdown
    // has to check for null.
    engine::destroy(fresh);
    app.frame();
    EXPECT_EQ(Service::Instance(), nullptr) << "after one is destroyed the service answers absent";
    app.node("Global")->addComponent<Service>();
    EXPECT_NE(Service::Instance(), nullptr) << "until a new one is created";
}

TEST(AssetPool, APathKeepsTheTypeItWasFirstLoadedAs) {
    TestApp app;
    auto& pool = game::AssetPool::instance();
    auto sprite = pool.getAsset<engine::SpritePtr>("Images/vegetables/tomato");
    ASSERT_TRUE(sprite);
    // Asking with another type yields an empty result and must not replace the cached sprite,
    // which the next line gets back unchanged.
    EXPECT_FALSE(pool.getAsset<game::PrefabAssetPtr>("Images/vegetables/tomato"));
    EXPECT_EQ(pool.getAsset<engine::SpritePtr>("Images/vegetables/tomato"), sprite);
    EXPECT_FALSE(pool.getAsset<engine::SpritePtr>("Images/none"));
    // Measured after the first miss, so an equal size later means that the second miss added no
    // entry.
    std::size_t size = pool.size();
    EXPECT_FALSE(pool.getAsset<engine::SpritePtr>("Images/none")) << "a miss is remembered, not reloaded";
    EXPECT_EQ(pool.size(), size);
    EXPECT_TRUE(pool.getAsset<game::PrefabAssetPtr>("Prefabs/AlertSetting"));
}

}  // namespace
