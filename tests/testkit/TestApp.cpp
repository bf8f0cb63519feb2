/*
 * Builds a real engine around test services and moves it frame by frame under the test's control.
 * The constructor fills the service bundle, hands it to the engine and begins the game session;
 * boot() then loads the first scene. Time passes only through frame(), on which advance(), tap()
 * and press() rest. The clock, HTTP and native helpers are reached through plain pointers to
 * objects handed over with the services.
 */
#include "testkit/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/asset/Assets.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Settings.h"
#include "engine/native/NativeInbox.h"
#include "engine/scene/Component.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/GameSession.h"

namespace testkit {
namespace fs = std::filesystem;

namespace {
// Process id and counter keep parallel processes and several apps in one process apart. The folder
// is emptied first because an earlier process with the same id may have left one behind.
std::string freshDataDir() {
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("vegstall-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}
}  // namespace

TestApp::TestApp() : TestApp(TestAppOptions{}) {}

TestApp::TestApp(TestAppOptions options) : options_(std::move(options)), dataDir_(freshDataDir()) {
    engine::setConsoleLogLevel(engine::LogLevel::Warn);
    game::registerGameComponents();

    engine::EngineServices services;
    auto clock = std::make_unique<engine::ManualClock>(options_.startMillis, options_.utcOffsetSeconds);
    // The pointer is taken before ownership moves into the services; afterwards the local
    // unique_ptr is empty. The same holds for http_ and native_ below.
    clock_ = clock.get();
    services.clock = std::move(clock);
    services.random = std::make_unique<engine::SeededRandom>(options_.seed);
    // With a transport from the options http_ stays null, and http() throws instead of returning a
    // script nobody uses.
    if (options_.http) {
        services.http = std::move(options_.http);
    } else {
        auto http = std::make_unique<engine::ScriptedHttp>();
        http_ = http.get();
        services.http = std::move(http);
    }
    services.nativeInbox = std::make_unique<engine::NativeInbox>();
    // Keeps to the inbox made just above, so the inbox must exist first. Moving the services later
    // moves only the owning pointer, not the inbox itself.
    auto native = std::make_unique<engine::RecordingNativeActivity>(*services.nativeInbox);
    native_ = native.get();
    services.native = std::move(native);
    services.store = engine::KeyValueStore::open(dataDir_ + "/prefs.sqlite");
    services.settings = std::make_unique<engine::Settings>(
        engine::Settings::fromJson(options_.settingsJson, "test settings"));

    engine::ApplicationInfo app;
    app.mobile = options_.mobile;
    app.platform = options_.mobile ? "android" : "desktop";
    app.dataDir = dataDir_;
    app.temporaryDir = dataDir_ + "/tmp";
    // The silent backend measures clip lengths against game time.
    services.audio = std::make_unique<engine::SilentAudioBackend>(
        VEGSTALL_ASSET_DIR, [this] { return engine_ ? engine_->time().time : 0.0; });
    // While the Engine constructor runs, engine_ is still null; the audio clock above answers 0
    // until the assignment is done.
    engine_ = std::make_unique<engine::Engine>(app, VEGSTALL_ASSET_DIR, std::move(services), options_.screen);
    game::GameSession::begin(*engine_);
}

TestApp::~TestApp() {
    // The session ends while its engine still exists, and the engine goes before the folder that
    // holds its preferences file. The error code overload keeps a failed removal from throwing out
    // of the destructor.
    game::GameSession::end();
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

engine::ScriptedHttp& TestApp::http() {
    if (!http_) throw std::logic_error("this TestApp talks to a real server, not a scripted one");
    return *http_;
}

void TestApp::boot() {
    engine_->loadScene("Start");
    frame();
}

void TestApp::frame() {
    // The wall clock moves before the tick, so code in this frame already sees the new time. At
    // the default 1/50 second that is 20 ms per frame.
    clock_->advanceMillis(frameMillis());
    engine_->tick(options_.frameSeconds);
}

void TestApp::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void TestApp::advance(double seconds) {
    // Rounds to the nearest whole frame: at 1/50 second, 0.5 gives 25 frames. A span that rounds
    // to 0, such as 0.005, still runs one.
    int count = static_cast<int>(seconds / options_.frameSeconds + 0.5);
    frames(std::max(count, 1));
}

engine::Node* TestApp::node(std::string_view path) const {
    return engine_->scene().find(path);
}

bool TestApp::tap(std::string_view path) {
    engine::Node* target = node(path);
    if (!target) {
        ADD_FAILURE() << "tap: no active node at " << path << "\n" << describe();
        return false;
    }
    // The tap goes in as a screen position, as a finger would, not as a call on the node. Both
    // events are sent before the frame that follows.
    engine::Vec2 point = engine::Canvas::screenPointOf(*target);
    engine::EventSystem& events = engine_->events();
    events.pointerDown(point);
    events.pointerUp(point);
    frame();
    return true;
}

bool TestApp::press(std::string_view path, double seconds) {
    engine::Node* target = node(path);
    if (!target) {
        ADD_FAILURE() << "press: no active node at " << path << "\n" << describe();
        return false;
    }
    // Worked out once, before the hold: the finger lifts at the same screen position even if the
    // node moves or disappears meanwhile.
    engine::Vec2 point = engine::Canvas::screenPointOf(*target);
    engine_->events().pointerDown(point);
    advance(seconds);
    engine_->events().pointerUp(point);
    frame();
    return true;
}

void TestApp::pressBack() {
    // Runs no frame, unlike tap() and press(); a test that needs one must ask for it.
    engine_->pressBackKey();
}

void TestApp::postNative(const std::string& json) {
    engine_->nativeInbox().post({"Global", "channelCallback", json});
}

std::string TestApp::describe(bool includeInactive) const {
    std::ostringstream out;
    std::function<void(const engine::Node*, int)> walk = [&](const engine::Node* n, int depth) {
        // An inactive node hides its whole subtree here, as nothing below it can be active.
        if (!includeInactive && !n->activeInHierarchy()) return;
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << n->name();
        std::string types;
        for (auto& c : n->components())
            if (c->alive()) types += (types.empty() ? "" : ", ") + std::string(c->typeName());
        if (!types.empty()) out << " [" << types << "]";
        // Marks only nodes switched off themselves; one that is inactive just because of a parent
        // carries no mark.
        if (!n->activeSelf()) out << " (inactive)";
        out << "\n";
        for (std::size_t i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
    };
    for (engine::Node* root : engine_->scene().roots()) walk(root, 0);
    return out.str();
}

}  // namespace testkit
