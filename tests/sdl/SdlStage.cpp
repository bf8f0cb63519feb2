/*
 * Opens offscreen SDL displays for tests and turns the frames drawn on them into pixels that can
 * be checked. One class builds a complete engine around its display, with scripted or silent
 * services and a data folder of its own; the other lends a display to an engine the caller owns.
 * Either way the display is opened first, attached to the engine, and detached before it is
 * destroyed. Tests then place nodes, advance a frame and compare the captured bitmap through the
 * small colour helpers.
 */
#include "SdlStage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/EngineComponents.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Settings.h"
#include "engine/http/ScriptedHttp.h"
#include "engine/native/NativeInbox.h"
#include "engine/native/RecordingNativeActivity.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"

namespace sdltest {

namespace fs = std::filesystem;

// Bitmap values are packed with red in the top byte and alpha in the lowest: 0x2E86DEFF becomes
// {46, 134, 222, 255}.
Rgba pixel(const engine::Bitmap& b, int x, int y) {
    std::uint32_t p = b.at(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
            static_cast<int>(p & 255)};
}

// Each colour channel may differ by up to and including the tolerance. Alpha is not compared.
bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The rectangle is cut to the bitmap first, so one that reaches outside is counted only where
// pixels exist, and one wholly outside or empty gives 0.
int countNear(const engine::Bitmap& b, int x0, int y0, int x1, int y1, Rgba colour, int tolerance) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, b.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, b.width); ++x)
            if (near(pixel(b, x, y), colour, tolerance)) ++count;
    return count;
}

// Does not throw when no display can be opened: display_ stays null, which open() reports. The
// engine is not owned and has to outlive this object, since the destructor detaches from it.
AttachedScreen::AttachedScreen(engine::Engine& engine, int width, int height) {
    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    display_ = engine::sdl::SdlDisplay::open(options);
    if (display_) display_->attach(engine);
}

AttachedScreen::~AttachedScreen() {
    if (display_) display_->detach();
}

// An empty bitmap stands for both cases, no display and a failed read.
engine::Bitmap AttachedScreen::capture() {
    auto captured = display_ ? display_->capture() : std::nullopt;
    return captured ? *captured : engine::Bitmap{};
}

SdlStage::SdlStage(int width, int height) {
    // The process id keeps parallel test processes apart and the counter keeps stages within one
    // process apart, so no two running stages share a data folder.
    static int counter = 0;
    dataDir_ = (fs::temp_directory_path() /
                ("vegstall-sdl-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                   .string();
    fs::create_directories(dataDir_);
    engine::setConsoleLogLevel(engine::LogLevel::Error);
    // The global registry outlives any stage, so a static initialiser fills it once per process
    // however many stages are built.
    static bool registered = [] {
        engine::registerEngineComponents(engine::ComponentRegistry::global());
        return true;
    }();
    (void)registered;

    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    display_ = engine::sdl::SdlDisplay::open(options);
    if (!display_) throw std::runtime_error("no offscreen display");

    engine::EngineServices services;
    // A fixed start time and a fixed seed give every stage the same starting values.
    services.clock = std::make_unique<engine::ManualClock>(1766455200000, 8 * 3600);
    services.random = std::make_unique<engine::SeededRandom>(7);
    services.http = std::make_unique<engine::ScriptedHttp>();
    services.nativeInbox = std::make_unique<engine::NativeInbox>();
    // Takes a reference to the inbox, so the inbox is made first. Moving `services` later moves
    // the pointers, not the objects, and the reference stays good.
    services.native = std::make_unique<engine::RecordingNativeActivity>(*services.nativeInbox);
    services.store = engine::KeyValueStore::open(dataDir_ + "/prefs.sqlite");
    services.settings = std::make_unique<engine::Settings>(engine::Settings::fromJson("{}", "test"));
    services.audio = std::make_unique<engine::SilentAudioBackend>(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    engine::ApplicationInfo app;
    app.dataDir = dataDir_;
    // The engine is given the display's screen size, which is why the display has to be open by
    // now.
    engine_ = std::make_unique<engine::Engine>(app, VEGSTALL_ASSET_DIR, std::move(services),
                                               display_->screenSize());
    display_->attach(*engine_);

    engine::Scene& scene = engine_->scene();
    engine::Node* camera = scene.createNode("MainCamera");
    camera->setLocalPosition({0, 0, -10});
    auto* cam = camera->addComponent<engine::Camera>();
    cam->setTag(engine::Camera::kMainTag);
    cam->setOrthographicSize(6.67f);
    canvas_ = scene.createNode("Canvas");
    canvas_->rectLayout();
    canvas_->addComponent<engine::Canvas>();
}

// The order matters: detach while both sides exist, then drop the engine, then the display. The
// folder goes last because the engine's store has its file in it. The error_code overload reports
// a failed removal without throwing a filesystem error out of the destructor.
SdlStage::~SdlStage() {
    display_->detach();
    engine_.reset();
    display_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

engine::Node* SdlStage::uiNode(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                               engine::Node* parent) {
    engine::Node* node = engine_->scene().createNode(name, parent ? parent : canvas_);
    engine::RectLayout layout;
    layout.anchoredPosition = position;
    layout.sizeDelta = size;
    node->setRectLayout(layout);
    return node;
}

// Each call advances the engine by a sixtieth of a second, so capturing twice gives two different
// frames. A failed read throws, so a test never compares an empty picture by mistake.
engine::Bitmap SdlStage::frame() {
    engine_->tick(1.f / 60.f);
    auto bitmap = display_->capture();
    if (!bitmap) throw std::runtime_error("frame could not be read");
    return *bitmap;
}

}  // namespace sdltest
