/*
 * Owns the scene, the resources and the platform services, and drives them one frame at a time
 * through tick(). A frame first settles the clock, then takes in what arrived from outside (back
 * key, native messages, HTTP, audio), and last hands the scene the number of fixed steps owed. A
 * process-wide pointer to the running engine is set by the constructor and put back by the
 * destructor, so engines must follow one another and not overlap.
 */
#include "engine/app/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/asset/Assets.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/http/HttpTransport.h"
#include "engine/native/NativeActivity.h"
#include "engine/native/NativeInbox.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {
Engine* currentEngine = nullptr;
}

EngineServices::EngineServices() = default;
EngineServices::~EngineServices() = default;
EngineServices::EngineServices(EngineServices&&) noexcept = default;
EngineServices& EngineServices::operator=(EngineServices&&) noexcept = default;

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

Engine* Engine::tryCurrent() {
    return currentEngine;
}

Engine::Engine(ApplicationInfo app, std::string assetRoot, EngineServices services, Vec2 screenPixels)
    : app_(std::move(app)), services_(std::move(services)), screen_(screenPixels) {
    // The inbox is the one service with a default, so the check below leaves it out.
    if (!services_.nativeInbox) services_.nativeInbox = std::make_unique<NativeInbox>();
    if (currentEngine) throw std::logic_error("an engine is already running in this process");
    if (!services_.clock || !services_.random || !services_.http || !services_.native || !services_.audio ||
        !services_.store || !services_.settings)
        throw std::invalid_argument("the engine needs every platform service");
    previous_ = currentEngine;
    currentEngine = this;
    scene_ = std::make_unique<Scene>();
    assets_ = std::make_unique<Assets>(std::move(assetRoot));
    events_ = std::make_unique<EventSystem>(*scene_);
    Screen::setSize(screen_);
    scene_->setErrorHandler([](const std::string&) {});
}

Engine::~Engine() {
    // The scene goes first: its components may still reach the services while they are torn down.
    events_.reset();
    scene_.reset();
    // Put back after the scene is gone, so components being destroyed can still find the engine
    // through current().
    currentEngine = previous_;
}

void Engine::setScreenPixels(Vec2 pixels) {
    // A size that Screen refuses leaves screen_ at its old value.
    if (Screen::setSize(pixels)) screen_ = pixels;
}

void Engine::setErrorListener(std::function<void(const std::string&)> listener) {
    // An empty listener becomes a handler that does nothing, so the scene is not given an empty
    // function to call.
    scene_->setErrorHandler(listener ? std::move(listener) : [](const std::string&) {});
}

void Engine::loadScene(const std::string& name) {
    scene_->unloadNonPersistent();
    assets_->loadSceneRoots(name, *scene_);
}

bool Engine::sendMessage(const std::string& objectName, const std::string& method,
                         const std::string& payload) {
    Node* target = scene_->find(objectName);
    if (!target) {
        logWarn(fmt::format("message {} for missing object {}", method, objectName));
        return false;
    }
    bool taken = false;
    // A handler may add components to this node (a toast makes the pool): walk a snapshot of weak handles.
    std::vector<Ref<Component>> receivers;
    for (auto& component : target->components()) receivers.emplace_back(component.get());
    for (auto& receiver : receivers) {
        Component* component = receiver.get();
        // The handle is empty when an earlier receiver's handler destroyed this component.
        if (!component) continue;
        try {
            // invoke stands left of the || on purpose: the other way round, the first component to
            // take the message would keep the later ones from getting it.
            taken = ComponentRegistry::global().invoke(*component, method, payload) || taken;
        } catch (const std::exception& ex) {
            scene_->reportError(fmt::format("message {} on {}", method, objectName), &ex);
        }
    }
    if (!taken) logWarn(fmt::format("no component of {} takes the message {}", objectName, method));
    return taken;
}

void Engine::deliverNativeMessages() {
    for (NativeMessage& message : services_.nativeInbox->drain())
        sendMessage(message.target, message.method, message.payload);
}

void Engine::tick(float deltaSeconds) {
    if (!(deltaSeconds >= 0)) deltaSeconds = 0;  // NaN or negative: a broken timer never runs time backwards
    // A stall of 2 s moves game time by 0.333 s, which is 16 or 17 fixed steps depending on the
    // time carried over.
    float dt = std::min(deltaSeconds, time_.maximumDeltaTime);
    time_.deltaTime = dt;
    time_.time += dt;
    ++time_.frameCount;
    scene_->routines().setTime(time_.time, time_.frameCount);

    // A press made between two ticks shows as down for exactly one frame. A press made during this
    // frame waits for the next one.
    backKeyDown_ = backKeyPending_;
    backKeyPending_ = false;

    deliverNativeMessages();
    services_.http->poll();
    services_.audio->update();

    time_.fixedAccumulator += dt;
    Scene::FramePhases phases;
    phases.fixedSteps = 0;
    // Time that does not fill a step is carried over: with steps of 0.02, a frame of 0.05 runs two
    // and leaves 0.01, and the next such frame runs three. The small tolerance keeps rounding from
    // pushing a due step into the next frame. fixedDeltaTime must stay above zero or this loop
    // would not end.
    while (time_.fixedAccumulator + 1e-6 >= time_.fixedDeltaTime) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        ++phases.fixedSteps;
    }
    // Passed as a callback rather than added up here, so fixedTime can advance step by step while
    // the scene runs them.
    phases.beforeFixedStep = [this] { time_.fixedTime += time_.fixedDeltaTime; };
    phases.draw = draw_;
    scene_->runFrame(phases);
}

}  // namespace engine
