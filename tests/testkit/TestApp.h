#pragma once
// The headless game a test drives, the way a player and the server would see it:
//
//   TestApp app;
//   app.boot();
//   app.advance(0.5);
//   app.tap("GameMain/MainCanvas/CallButton");
//   EXPECT_EQ(app.find<engine::Label>("GameMain/MainCanvas/Top/CashLabel")->text, "120");
//
// It runs the real engine with a manual clock, a seeded random source, a temporary data folder, a
// scripted HTTP transport (or a real server on loopback) and a recording native layer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ManualClock.h"
#include "engine/http/ScriptedHttp.h"
#include "engine/native/RecordingNativeActivity.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace testkit {

struct TestAppOptions {
    std::uint32_t seed = 20261223;
    std::int64_t startMillis = 1766455200000;  // 2025-12-23 02:00:00 UTC
    int utcOffsetSeconds = 8 * 3600;           // the players' zone
    bool mobile = false;
    engine::Vec2 screen{750, 1334};
    float frameSeconds = 1.f / 50.f;  // one fixed step per frame keeps tests exact
    std::string settingsJson = "{}";
    std::unique_ptr<engine::HttpTransport> http;  // default: a ScriptedHttp
};

class TestApp {
  public:
    TestApp();
    explicit TestApp(TestAppOptions options);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    // Loads the start scene and runs the first frame.
    void boot();
    // Runs frames until `seconds` of game time have passed (the wall clock moves along).
    void advance(double seconds);
    void frame();
    void frames(int count);
    // Wall-clock milliseconds each frame adds before it runs.
    std::int64_t frameMillis() const {
        return static_cast<std::int64_t>(options_.frameSeconds * 1000.0 + 0.5);
    }

    // Taps the centre of the active node at `path` through the event system; false when there is no
    // such node or nothing took the tap.
    bool tap(std::string_view path);
    // Holds the finger on the node for `seconds` of game time, then lifts it there (a long press).
    bool press(std::string_view path, double seconds);
    void pressBack();
    // A native answer, delivered before the next frame.
    void postNative(const std::string& json);

    engine::Node* node(std::string_view path) const;
    template <class T>
    T* find(std::string_view path) const {
        engine::Node* n = node(path);
        return n ? n->getComponent<T>() : nullptr;
    }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::ManualClock& clock() { return *clock_; }
    engine::ScriptedHttp& http();  // only with the default transport
    engine::RecordingNativeActivity& native() { return *native_; }
    engine::LogCapture& log() { return log_; }
    const std::string& dataDir() const { return dataDir_; }

    // The scene as an indented tree of "name [components]", active nodes only unless asked.
    std::string describe(bool includeInactive = false) const;

  private:
    TestAppOptions options_;
    engine::LogCapture log_;
    std::string dataDir_;
    engine::ManualClock* clock_ = nullptr;
    engine::ScriptedHttp* http_ = nullptr;
    engine::RecordingNativeActivity* native_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testkit
