#pragma once
// The running engine: one scene, game time, the resources and every platform service behind its
// interface. A backend (headless for tests and bots, SDL for the desktop) builds it with the
// services it has, then calls tick() once per frame. Game code reaches it through Engine::current().
//
// One frame, in order:
//   native messages → HTTP poll → (input, fed by the backend before tick) → starts → fixed steps owed →
//   update → routines → lateUpdate → draw → end-of-frame routines → deferred destroys
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Time.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class Assets;
class Clock;
class Random;
class HttpTransport;
class NativeActivity;
class NativeInbox;
class AudioBackend;
class KeyValueStore;
class Settings;
class EventSystem;
class Node;

// What the application is, as the game asks the engine (version, product name, platform, folders).
struct ApplicationInfo {
    std::string version = "1.0.0";
    std::string productName = "菜市场";
    std::string platform = "desktop";  // "android" on the phone build
    bool mobile = false;               // the back key and the native layer are real only there
    std::string dataDir;               // persistent data folder of the app
    std::string temporaryDir;
};

struct EngineServices {
    EngineServices();
    ~EngineServices();  // out of line: holders need not see every service's definition
    EngineServices(EngineServices&&) noexcept;
    EngineServices& operator=(EngineServices&&) noexcept;

    std::unique_ptr<Clock> clock;
    std::unique_ptr<Random> random;
    std::unique_ptr<HttpTransport> http;
    std::unique_ptr<NativeInbox> nativeInbox;  // where the native layer posts its answers (made when absent)
    std::unique_ptr<NativeActivity> native;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Settings> settings;
};

class Engine {
  public:
    Engine(ApplicationInfo app, std::string assetRoot, EngineServices services,
           Vec2 screenPixels = {750, 1334});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (tests make one after another, never two at once).
    static Engine& current();
    static Engine* tryCurrent();

    Scene& scene() { return *scene_; }
    Assets& assets() { return *assets_; }
    const Time& time() const { return time_; }
    const ApplicationInfo& app() const { return app_; }
    EventSystem& events() { return *events_; }

    Clock& clock() { return *services_.clock; }
    Random& random() { return *services_.random; }
    HttpTransport& http() { return *services_.http; }
    NativeActivity& native() { return *services_.native; }
    NativeInbox& nativeInbox() { return *services_.nativeInbox; }
    AudioBackend& audio() { return *services_.audio; }
    KeyValueStore& store() { return *services_.store; }
    Settings& settings() { return *services_.settings; }

    Vec2 screenPixels() const { return screen_; }
    void setScreenPixels(Vec2 pixels);

    // The back key of the device (the desktop maps Escape to it).
    void pressBackKey() { backKeyPending_ = true; }
    bool backKeyDown() const { return backKeyDown_; }

    // Runs one frame of deltaSeconds of game time.
    void tick(float deltaSeconds);
    void setDrawHook(std::function<void()> draw) { draw_ = std::move(draw); }
    // Called for every error a frame caught (the crash reporter listens here).
    void setErrorListener(std::function<void(const std::string&)> listener);

    // Makes a scene load: every root not marked to survive loads goes, the scene's roots come.
    void loadScene(const std::string& name);

    // Delivers a message to a component method of the named scene object, the way the native layer
    // answers; true when some component took it.
    bool sendMessage(const std::string& objectName, const std::string& method, const std::string& payload);

  private:
    void deliverNativeMessages();

    ApplicationInfo app_;
    EngineServices services_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<EventSystem> events_;
    Time time_;
    Vec2 screen_;
    bool backKeyPending_ = false;
    bool backKeyDown_ = false;
    std::function<void()> draw_;
    Engine* previous_ = nullptr;
};

}  // namespace engine
