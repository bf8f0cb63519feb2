/*
 * Checks that each registered sample page can be built and filled in a freshly booted app.
 */
#include <gtest/gtest.h>

#include "engine/asset/Assets.h"
#include "engine/ui/Label.h"
#include "game/ui/GallerySamples.h"
#include "testkit/TestApp.h"

// Every page a folder registered a sample for loads, takes its sample and shows text, the way the
// gallery draws it.
TEST(GallerySamples, EverySampleFillsItsPage) {
    game::installGallerySamples();
    const auto pages = game::GallerySamples::instance().pages();
    // Without this an empty registry would pass, since the loop would run no checks.
    ASSERT_FALSE(pages.empty());
    for (const std::string& name : pages) {
        SCOPED_TRACE(name);
        testkit::TestApp app;
        app.boot();
        game::GallerySamples::prepareState(VEGSTALL_ASSET_DIR);
        // A bare name is looked up under Prefabs, so Shop becomes Prefabs/Shop; a name with a
        // slash is used as it stands.
        const std::string path = name.find('/') == std::string::npos ? "Prefabs/" + name : name;
        engine::InstantiateResult made =
            app.engine().assets().instantiate(path, app.scene(), app.node("TopCanvas"));
        ASSERT_NE(made.node, nullptr);
        EXPECT_TRUE(made.errors.empty());
        app.frame();
        (*game::GallerySamples::instance().find(name))(*made.node);
        app.frames(2);
        // One label with text is enough.
        bool text = false;
        for (auto* label : made.node->getComponentsInChildren<engine::Label>())
            text |= !label->text().empty();
        EXPECT_TRUE(text) << "a filled page shows some text";
    }
}
