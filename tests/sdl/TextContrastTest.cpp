// Texts a player must read on the market, measured from the drawn pixels: the label is drawn once with
// its text and once empty, the pixels the text changed are its glyphs, and the contrast between the
// glyphs' colour and what lies behind them must reach 4.5:1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "SdlStage.h"
#include "engine/asset/Assets.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/image/Png.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/main/MainScreenFixture.h"
#include "game/market/GrownHandler.h"
#include "game/market/PropHandler.h"

namespace {

double luminance(double r, double g, double b) {
    auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

struct Contrast {
    double ratio = 0;
    int glyphPixels = 0;
};

// The contrast of `label` as drawn: glyph colour against the same pixels without the text (the label
// switched off, whatever is drawn with it left on).
Contrast measure(maintest::MainScreenFixture& m, engine::sdl::SdlDisplay& display, engine::Label& label) {
    auto draw = [&](bool text) {
        label.setEnabled(text);
        m.app.frames(2);
        return *display.capture();
    };
    engine::Bitmap with = draw(true), without = draw(false);
    label.setEnabled(true);
    struct Changed {
        int x, y, difference;
    };
    std::vector<Changed> changed;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            sdltest::Rgba a = sdltest::pixel(with, x, y), b = sdltest::pixel(without, x, y);
            int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            if (d > 30) changed.push_back({x, y, d});
        }
    Contrast out;
    if (changed.empty()) return out;
    // The glyphs' cores, not their anti-aliased edges: the quarter of changed pixels that changed most.
    std::sort(changed.begin(), changed.end(), [](auto& a, auto& b) { return a.difference > b.difference; });
    changed.resize(std::max<std::size_t>(1, changed.size() / 4));
    double fg[3] = {0, 0, 0}, bg[3] = {0, 0, 0};
    for (const Changed& c : changed) {
        sdltest::Rgba a = sdltest::pixel(with, c.x, c.y), b = sdltest::pixel(without, c.x, c.y);
        fg[0] += a.r, fg[1] += a.g, fg[2] += a.b;
        bg[0] += b.r, bg[1] += b.g, bg[2] += b.b;
    }
    double n = static_cast<double>(changed.size());
    double l1 = luminance(fg[0] / n, fg[1] / n, fg[2] / n), l2 = luminance(bg[0] / n, bg[1] / n, bg[2] / n);
    out.ratio = (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
    out.glyphPixels = static_cast<int>(changed.size());
    return out;
}

TEST(TextContrast, TheSloganAndTheAutomaticServiceTimerReadClearly) {
    maintest::MainScreenFixture m(logintest::userJson("tok"), maintest::defaultInfos(),
                                  maintest::defaultConfig(), {450, 800});
    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    auto display = engine::sdl::SdlDisplay::open(options);
    ASSERT_TRUE(display);
    display->attach(m.app.engine());

    auto* market = m.app.find<game::PropHandler>("GameMain/MainBgCanvas/Market");
    ASSERT_NE(market, nullptr);
    engine::Label* slogan = market->sloganLabel.get();
    ASSERT_NE(slogan, nullptr);
    slogan->setText("勤劳致富，菜市场里也能当老板！");
    Contrast c = measure(m, *display, *slogan);
    EXPECT_GT(c.glyphPixels, 50);
    EXPECT_GE(c.ratio, 4.5) << "the slogan";

    engine::Label* timer = market->autoServiceLabel.get();
    ASSERT_NE(timer, nullptr);
    // The timer shows while the automatic service runs, under the service's button (the fixture's
    // player has no cashier yet, so both are shown by hand).
    timer->node().setActive(true);
    if (engine::Node* button = timer->node().parent()) button->setActive(true);
    market->autoServiceTime = 299;  // the service runs: the label counts down
    c = measure(m, *display, *timer);
    EXPECT_GT(c.glyphPixels, 30);
    EXPECT_GE(c.ratio, 4.5) << "the automatic-service timer";
    display->detach();
}

// A crop planted half a minute ago on a one-minute crop: its growing form, a bar half filled and the
// countdown, which must read clearly over the fence in front of the fields whichever model it is.
TEST(TextContrast, TheGrowthCountdownReadsOverEveryFence) {
    maintest::Json infos = maintest::defaultInfos();
    const std::int64_t now = infos["time"].get<std::int64_t>();
    infos["field"][0] = maintest::Json{{"index", 0},  {"unlock_max", 0}, {"use", 0},
                                       {"status", 1}, {"crop_index", 0}, {"plant_time", now - 30000}};
    maintest::Json config = maintest::defaultConfig();
    config["crop"][0]["ripe_time"] = 1;
    maintest::MainScreenFixture m(logintest::userJson("tok"), infos, config, {450, 800});
    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    auto display = engine::sdl::SdlDisplay::open(options);
    ASSERT_TRUE(display);
    display->attach(m.app.engine());
    m.app.frames(2);

    auto* market = m.app.find<game::PropHandler>("GameMain/MainBgCanvas/Market");
    ASSERT_NE(market, nullptr);
    auto* grown = m.app.find<game::GrownHandler>(
        "GameMain/MainBgCanvas/Market/Fields/Field0/GrownContainer/GrownCrops");
    ASSERT_NE(grown, nullptr);
    ASSERT_FALSE(grown->cropIcons.empty());
    EXPECT_EQ(grown->cropIcons[0]->sprite()->path, "Images/vegetables/tomato_1");
    ASSERT_TRUE(grown->progress && grown->ratioLabel);
    EXPECT_TRUE(grown->progressBg->activeInHierarchy());
    EXPECT_NEAR(grown->progress->fillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(grown->ratioLabel->text().substr(0, 3), "00:");
    // Half grown plants are smaller than the ripe ones of the next field.
    auto* ripe = m.app.find<game::GrownHandler>(
        "GameMain/MainBgCanvas/Market/Fields/Field1/GrownContainer/GrownCrops");
    ASSERT_NE(ripe, nullptr);
    EXPECT_FALSE(ripe->progressBg->activeSelf());
    const float growing = grown->cropIcons[0]->node().localScale().x;
    EXPECT_LT(growing, 0.85f);
    EXPECT_GT(growing, 0.6f);
    EXPECT_FLOAT_EQ(ripe->cropIcons[0]->node().localScale().x, 1.f);

    engine::Image* fence = market->fenceBottom.get();
    ASSERT_NE(fence, nullptr);
    fence->node().setActive(true);
    for (int model = 1; model <= 5; ++model) {
        SCOPED_TRACE("fence " + std::to_string(model));
        fence->setSprite(
            m.app.engine().assets().sprite("Images/facilities/fence_" + std::to_string(model) + "_1"));
        Contrast c = measure(m, *display, *grown->ratioLabel.get());
        EXPECT_GT(c.glyphPixels, 10);
        EXPECT_GE(c.ratio, 4.5);
    }
    m.app.frames(2);
    if (const char* dir = std::getenv("VEGSTALL_TEST_PICTURES"); dir && *dir)
        engine::writeFile(std::filesystem::path(dir) / "market_growing_field.png",
                          engine::encodePng(*display->capture()));
    display->detach();
}

}  // namespace
