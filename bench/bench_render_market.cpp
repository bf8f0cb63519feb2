// Frames per second and CPU per frame of the software renderer drawing a full market screen: the
// background, 6 fields with growing crops, 5 shelves of 8 crops, 30 walking figures and 10 labels,
// at 450 x 800 (the default window) and 1080 x 1920 (a phone's screen), on SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/EngineComponents.h"
#include "engine/asset/Assets.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Settings.h"
#include "engine/http/ScriptedHttp.h"
#include "engine/image/Png.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

const char* const kCrops[] = {"tomato", "banana",  "blueberry", "corn",
                              "carrot", "cabbage", "eggplant",  "pumpkin"};

engine::EngineServices benchServices(const std::string& dataDir) {
    engine::EngineServices services;
    services.clock = std::make_unique<engine::ManualClock>(1766455200000, 8 * 3600);
    services.random = std::make_unique<engine::SeededRandom>(1);
    services.http = std::make_unique<engine::ScriptedHttp>();
    services.nativeInbox = std::make_unique<engine::NativeInbox>();
    services.native = std::make_unique<engine::RecordingNativeActivity>(*services.nativeInbox);
    services.store = engine::KeyValueStore::open(dataDir + "/prefs.sqlite");
    services.settings = std::make_unique<engine::Settings>(engine::Settings::fromJson("{}", "bench"));
    services.audio = std::make_unique<engine::SilentAudioBackend>(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    return services;
}

engine::Node* worldPicture(engine::Engine& engine, const std::string& sprite, Vec2 world, int order) {
    engine::Node* node = engine.scene().createNode(sprite);
    node->setLocalPosition({world.x, world.y, 0});
    auto* image = node->addComponent<engine::Image>();
    image->setSprite(engine.assets().sprite(sprite));
    if (!image->sprite()) image->setSprite(engine.assets().sprite("Images/vegetables/tomato_2"));
    image->setSortingOrder(order);
    return node;
}

void buildMarket(engine::Engine& engine, std::vector<engine::Label*>& labels) {
    engine::Scene& scene = engine.scene();
    engine::Node* cameraNode = scene.createNode("MainCamera");
    cameraNode->setLocalPosition({0, 0, -10});
    auto* camera = cameraNode->addComponent<engine::Camera>();
    camera->setTag(engine::Camera::kMainTag);
    camera->setOrthographicSize(6.67f);

    worldPicture(engine, "Images/scene/market_bg", {0, 0}, 0);
    for (int i = 0; i < 6; ++i) {
        Vec2 at{-3.1f + static_cast<float>(i) * 1.24f, 2.0f};
        worldPicture(engine, "Images/facilities/field_2", at, 1);
        worldPicture(engine, "Images/vegetables/" + std::string(kCrops[i]) + "_1", {at.x, at.y + 0.2f}, 2);
    }
    for (int s = 0; s < 5; ++s) {
        Vec2 at{-2.5f + static_cast<float>(s % 3) * 2.5f, -0.6f - static_cast<float>(s / 3) * 1.4f};
        worldPicture(engine, "Images/facilities/shelve_" + std::to_string(s % 4 + 1), at, 3);
        for (int slot = 0; slot < 8; ++slot)
            worldPicture(
                engine, "Images/vegetables/" + std::string(kCrops[slot]) + "_2",
                {at.x - 0.9f + static_cast<float>(slot % 4) * 0.6f, at.y + (slot < 4 ? -0.15f : 0.25f)}, 4);
    }
    for (int r = 0; r < 30; ++r) {
        int figure = r % 12 + 1;
        engine::Node* role = worldPicture(
            engine, "Images/roles/role" + std::to_string(figure) + "_walk_" + std::to_string(r % 2),
            {-3.4f + static_cast<float>(r % 10) * 0.75f, -3.6f - static_cast<float>(r / 10) * 0.9f}, 5);
        if (r % 2) role->setLocalScale({-1, 1, 1});  // walking left
    }

    engine::Node* canvasNode = scene.createNode("TopCanvas");
    canvasNode->rectLayout();
    canvasNode->addComponent<engine::Canvas>();
    const char* const texts[] = {"12580",    "红包 3.20元", "元宝 860", "满意度 98", "Lv.12",
                                 "招揽顾客", "仓库",        "任务",     "提现",      "自动售卖 05:00"};
    for (int i = 0; i < 10; ++i) {
        engine::Node* node = scene.createNode(std::string("Label") + std::to_string(i), canvasNode);
        engine::RectLayout layout;
        layout.anchoredPosition = {-250.f + static_cast<float>(i % 3) * 250.f,
                                   600.f - static_cast<float>(i / 3) * 80.f};
        layout.sizeDelta = {240, 60};
        node->setRectLayout(layout);
        auto* label = node->addComponent<engine::Label>();
        label->setText(texts[i]);
        label->setFontSize(34);
        label->setAlignment(engine::TextAnchor::MiddleCenter);
        labels.push_back(label);
    }
}

void BM_RenderMarket(benchmark::State& state) {
    engine::setConsoleLogLevel(engine::LogLevel::Error);
    engine::registerEngineComponents(engine::ComponentRegistry::global());
    fs::path dataDir = fs::temp_directory_path() / "vegstall-bench-render";
    fs::create_directories(dataDir);
    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    auto display = engine::sdl::SdlDisplay::open(options);
    if (!display) {
        state.SkipWithError("no offscreen display");
        return;
    }
    SDL_Rect vp = display->viewport();
    engine::Engine engine({}, VEGSTALL_ASSET_DIR, benchServices(dataDir.string()),
                          {static_cast<float>(vp.w), static_cast<float>(vp.h)});
    display->attach(engine);
    std::vector<engine::Label*> labels;
    buildMarket(engine, labels);
    for (int i = 0; i < 3; ++i) engine.tick(1.f / 60.f);  // rasterise and upload once, as a running game has
    // VEGSTALL_BENCH_PICTURE=DIR keeps a picture of the screen being measured, to look at.
    if (const char* dir = std::getenv("VEGSTALL_BENCH_PICTURE"); dir && *dir)
        if (auto picture = display->capture())
            engine::writeFile(fs::path(dir) / ("market_" + std::to_string(options.width) + "x" +
                                               std::to_string(options.height) + ".png"),
                              engine::encodePng(*picture));

    int frame = 0;
    for (auto _ : state) {
        labels[9]->setText("自动售卖 " + std::to_string(300 - frame / 60 % 300));  // a countdown, as in play
        engine.tick(1.f / 60.f);
        display->present();
        ++frame;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["graphics"] = display->sceneRenderer().drawnGraphics();
    display->detach();
}

}  // namespace

BENCHMARK(BM_RenderMarket)
    ->Args({450, 800})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
