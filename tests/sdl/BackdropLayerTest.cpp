// The backdrop layer (the frame's unchanged first graphics kept as one picture) must never show an
// old picture: whatever changes under it or over it, a frame drawn from it equals the same frame drawn
// in full, and the layer is made again once the change is over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "MarketPicture.h"
#include "engine/app/EngineComponents.h"
#include "engine/asset/Assets.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/backend/sdl/PictureCache.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {

namespace fs = std::filesystem;

// Pixels that differ between two frames of the same size.
long differing(const engine::Bitmap& a, const engine::Bitmap& b) {
    // -1 marks frames that cannot be compared. It is neither zero nor a count, so it fails a check
    // for equal frames and passes a check that something changed, as after a resize.
    if (a.width != b.width || a.height != b.height) return -1;
    long count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) ++count;
    return count;
}

// Runs the market scene on an offscreen display and hands out its frames as bitmaps. It owns the
// display, the engine and a temporary data directory, and ready() must be checked before the other
// accessors, because a display that fails to open leaves the engine and picture cache unset.
class MarketScreen {
  public:
    MarketScreen(int width, int height) {
        engine::registerEngineComponents(engine::ComponentRegistry::global());
        // The process id keeps test programs running side by side apart. Two screens alive in one
        // process would share the directory, and the first to go would delete it under the other.
        dataDir_ = fs::temp_directory_path() / ("vegstall-backdrop-" + std::to_string(::getpid()));
        fs::create_directories(dataDir_);
        engine::sdl::DisplayOptions options;
        options.offscreen = true;
        options.width = width;
        options.height = height;
        display_ = engine::sdl::SdlDisplay::open(options);
        if (!display_) return;
        // The cache is shared with the renderer's textures so that a test can read how many
        // pictures have been rasterised.
        pictures_ = std::make_shared<engine::sdl::PictureCache>();
        display_->sceneRenderer().textures().setPictureCache(pictures_);
        // The engine is given the display's screen size, so the display has to be open first; the
        // scene is built only after the two are attached.
        engine_ = std::make_unique<engine::Engine>(engine::ApplicationInfo{}, VEGSTALL_ASSET_DIR,
                                                   sdltest::marketServices(dataDir_.string()),
                                                   display_->screenSize());
        display_->attach(*engine_);
        market_ = sdltest::buildMarketPicture(*engine_);
    }
    ~MarketScreen() {
        // Detach while the engine still exists, then destroy the engine before the display it was
        // drawn on. The data directory goes last, when nothing is left that could use it.
        if (display_) display_->detach();
        engine_.reset();
        display_.reset();
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot end the test
        // program from a destructor.
        fs::remove_all(dataDir_, ignored);
    }
    bool ready() const { return display_ != nullptr; }
    engine::Engine& engine() { return *engine_; }
    engine::sdl::SdlDisplay& display() { return *display_; }
    engine::sdl::SceneRenderer& renderer() { return display_->sceneRenderer(); }
    sdltest::Market& market() { return market_; }
    engine::sdl::PictureCache& pictures() { return *pictures_; }

    engine::Bitmap frame() {
        // Each frame moves the scene on by a sixtieth of a second, so two frames are equal only
        // while nothing in the scene is moving by itself.
        engine_->tick(1.f / 60.f);
        auto picture = display_->capture();
        // A failed capture gives a default bitmap instead of stopping the test.
        return picture ? *picture : engine::Bitmap{};
    }
    // The same scene drawn in full, without the layer (which is then made anew).
    engine::Bitmap fullFrame() {
        // This costs one tick and discards the standing layer, so a test that needs the layer
        // afterwards has to draw some more frames first.
        renderer().setBackdropLayer(false);
        engine::Bitmap full = frame();
        renderer().setBackdropLayer(true);
        return full;
    }

  private:
    fs::path dataDir_;
    std::unique_ptr<engine::sdl::SdlDisplay> display_;
    std::shared_ptr<engine::sdl::PictureCache> pictures_;
    std::unique_ptr<engine::Engine> engine_;
    sdltest::Market market_;
};

// A named step that alters the scene; the name appears in the trace of a failing check.
struct Change {
    const char* name;
    std::function<void(MarketScreen&)> apply;
};

TEST(BackdropLayer, EveryFrameFromTheLayerIsTheFrameDrawnInFull) {
    MarketScreen screen(450, 800);
    ASSERT_TRUE(screen.ready());
    // Set by the step that opens the page and used by the two after it, so it lives outside the
    // steps and is captured by reference. After the page is closed it must not be used again.
    engine::Node* page = nullptr;
    // The steps run in this order on one screen and their effects add up. The page has to be
    // opened before it is faded, and faded before it is closed.
    const Change changes[] = {
        {"a shelf restocked",
         [](MarketScreen& s) {
             s.market().shelfCrops[9]->setSprite(s.engine().assets().sprite("Images/vegetables/pumpkin_2"));
         }},
        {"a crop sold off its shelf", [](MarketScreen& s) { s.market().shelfCrops[20]->setEnabled(false); }},
        {"a field's crop grown",
         [](MarketScreen& s) {
             s.market().fieldCrops[2]->setSprite(s.engine().assets().sprite("Images/vegetables/blueberry_2"));
         }},
        {"the figures walked", [](MarketScreen& s) { sdltest::walkFigures(s.engine(), s.market(), 15); }},
        {"the countdown ticked", [](MarketScreen& s) { s.market().labels[9]->setText("自动售卖 04:59"); }},
        {"a page opened over the market",
         [&page](MarketScreen& s) {
             engine::Scene& scene = s.engine().scene();
             page = scene.createNode("Page");
             page->rectLayout();
             // A sorting order of its own puts the page on top of the market, whose graphics are
             // still drawn beneath the half-transparent dim.
             page->addComponent<engine::Canvas>()->setSortingOrder(20);
             engine::Node* dim = scene.createNode("Dim", page);
             engine::RectLayout stretch;
             // Anchors in opposite corners stretch the dim over the whole page, so it covers all
             // of the market and not just a part.
             stretch.anchorMin = {0, 0};
             stretch.anchorMax = {1, 1};
             dim->setRectLayout(stretch);
             dim->addComponent<engine::Image>()->setColor({0, 0, 0, 150});
             engine::Node* panel = scene.createNode("Panel", page);
             engine::RectLayout box;
             box.sizeDelta = {500, 400};
             panel->setRectLayout(box);
             panel->addComponent<engine::Image>()->setSprite(
                 s.engine().assets().sprite("Images/vegetables/corn"));
             auto* title = scene.createNode("Title", panel)->addComponent<engine::Label>();
             title->node().setRectLayout(box);
             title->setText("仓库");
             title->setFontSize(48);
         }},
        {"the page faded",
         [&page](MarketScreen&) { page->addComponent<engine::CanvasGroup>()->setAlpha(0.5f); }},
        {"the page closed", [&page](MarketScreen& s) { s.engine().scene().destroy(page); }},
        {"the background faded",
         [](MarketScreen& s) {
             s.market().background->setColor({255, 255, 255, 128});
         }},
        {"the camera moved",
         [](MarketScreen&) {
             // Moving the camera touches no graphic, so the layer has to notice a change of view
             // as well as changes in the scene's own nodes.
             engine::Node& camera = engine::Camera::main()->node();
             camera.setLocalPosition(camera.localPosition() + engine::Vec3{0.05f, 0, 0});
         }},
        {"the window resized",
         [](MarketScreen& s) {
             // The resize reaches the display through the event queue, so the events are pumped
             // and the layout refreshed before the next frame is drawn.
             SDL_SetWindowSize(s.display().window(), 420, 800);
             s.display().pumpEvents();
             s.display().refreshLayout();
         }},
    };
    // A few frames let the layer form; the one kept in before is then the picture that the first
    // change is measured against.
    for (int i = 0; i < 3; ++i) screen.frame();
    engine::Bitmap before = screen.frame();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Without a standing layer the step would prove nothing, as every frame would be drawn in
        // full anyway.
        ASSERT_GT(screen.renderer().layeredGraphics(), 0) << "the layer stands before the change";
        change.apply(screen);
        // The frame of the change, the one that makes the layer again and the first drawn from it.
        std::vector<engine::Bitmap> frames;
        // The frames are kept and compared later, because the full frame has to be drawn after
        // them: drawing it in between would throw the layer away.
        for (int i = 0; i < 4; ++i) frames.push_back(screen.frame());
        EXPECT_GT(screen.renderer().layeredGraphics(), 0) << "the layer is made again";
        engine::Bitmap full = screen.fullFrame();
        // Guards against a step that alters nothing visible, for which an outdated layer would
        // pass unnoticed.
        EXPECT_NE(differing(before, full), 0) << "the change shows";
        // All four frames must match, including the very first after the change: an old picture
        // shown for a single frame is already a failure.
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(differing(frames[i], full), 0) << "frame " << i;
        // fullFrame() has dropped the layer, so these frames build it again for the next step; the
        // last one becomes the new reference picture.
        for (int i = 0; i < 3; ++i) before = screen.frame();
    }
}

TEST(BackdropLayer, AStandingLayerKeepsItsPicturesHoweverLongNobodyDrawsThem) {
    MarketScreen screen(450, 800);
    ASSERT_TRUE(screen.ready());
    // Long past the frames after which textures nobody drew are released.
    for (int i = 0; i < 700; ++i) screen.frame();
    // The bound makes sure that the layer holds most of the market's pictures, not a mere handful,
    // so that rebuilding it would show any that had been released.
    ASSERT_GT(screen.renderer().layeredGraphics(), 90);
    // Counted after the long wait and compared after the rebuild: if a released picture had to be
    // rasterised again, the number would have grown.
    int rasterised = screen.pictures().rasterised();
    // Hiding a crop invalidates the layer without needing a picture that has not been drawn
    // before.
    screen.market().shelfCrops[0]->setEnabled(false);
    bool rebuilt = false;
    for (int i = 0; i < 3; ++i) {
        screen.frame();
        // The answer is gathered over three frames, since the rebuild may fall on any of them.
        rebuilt = rebuilt || screen.renderer().layerRebuilt();
    }
    EXPECT_TRUE(rebuilt);
    EXPECT_GT(screen.renderer().layeredGraphics(), 90);
    EXPECT_EQ(screen.pictures().rasterised(), rasterised) << "the layer was made again from kept pictures";
}

TEST(BackdropLayer, ALayerMadeWhilePicturesWaitForTheirExactSizeIsMadeAgain) {
    MarketScreen screen(450, 800);
    ASSERT_TRUE(screen.ready());
    for (int i = 0; i < 3; ++i) screen.frame();
    // With every texture gone, the layer made on the countdown's tick draws the pictures stretched
    // from their scaled textures: their exact ones come a frame later, and the layer with them.
    screen.renderer().textures().clear();
    // The changed text is what makes the layer be made again at the moment when no textures are
    // left.
    screen.market().labels[9]->setText("自动售卖 04:59");
    screen.frame();
    screen.frame();
    // By the third frame the exact pictures must be in the layer. If the stretched ones had stayed
    // there, this frame would differ from the full one.
    engine::Bitmap drawn = screen.frame();
    EXPECT_GT(screen.renderer().layeredGraphics(), 90);
    EXPECT_EQ(differing(drawn, screen.fullFrame()), 0);
}

// The software renderer's own copies of pictures and text blend as SDL does, faded and tinted too.
TEST(SoftwareCopies, BlendLikeTheRenderer) {
    MarketScreen screen(450, 800);
    ASSERT_TRUE(screen.ready());
    // Four kinds of blending are set up: two pictures with different fades, an opaque tinted
    // label, and a label both tinted and faded.
    screen.market().figures[3]->getComponent<engine::Image>()->setColor({255, 255, 255, 140});
    screen.market().shelfCrops[5]->setColor({255, 255, 255, 60});
    screen.market().labels[1]->setColor({230, 60, 20, 255});
    screen.market().labels[2]->setColor({20, 120, 230, 170});
    // With the layer off, every graphic is drawn afresh in each frame, so the switch below affects
    // all of them.
    screen.renderer().setBackdropLayer(false);
    for (int i = 0; i < 3; ++i) screen.frame();
    engine::Bitmap own = screen.frame();
    // From here SDL does the blending itself; the scene is otherwise the same, so the two frames
    // differ only by the way they were blended.
    screen.renderer().setOwnCopies(false);
    engine::Bitmap sdl = screen.frame();
    ASSERT_EQ(own.width, sdl.width);
    ASSERT_EQ(own.height, sdl.height);
    int worst = 0;
    long off = 0, far = 0;
    for (int y = 0; y < own.height; ++y)
        for (int x = 0; x < own.width; ++x) {
            std::uint32_t p = own.at(x, y), q = sdl.at(x, y);
            // Shifts of 8, 16 and 24 compare three channels of the pixel; the lowest eight bits
            // are left out.
            for (int shift = 8; shift < 32; shift += 8) {
                int delta =
                    std::abs(static_cast<int>((p >> shift) & 255u) - static_cast<int>((q >> shift) & 255u));
                worst = std::max(worst, delta);
                if (delta > 0) ++off;
                if (delta > 2) ++far;
            }
        }
    // Rounding only: SDL cuts each step's fraction (by 256 or 255) where the renderer rounds, which
    // over a tint, a fade and a blend adds up to a few steps in the odd pixel.
    EXPECT_LE(worst, 6);
    // At most about one differing channel in twenty may be off by more than 2: with 1000
    // differing, far may reach 50. The added 1 keeps the limit above zero when few channels
    // differ.
    EXPECT_LT(far, off / 20 + 1) << far << " of " << off << " channels off by more than 2";
    // Two identical frames would mean that the switch had no effect and the same path was compared
    // with itself.
    EXPECT_GT(off, 0) << "the two ways were both taken";
}

}  // namespace
