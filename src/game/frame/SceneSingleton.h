#pragma once
// A component that lives on the persistent "Global" object, for services that need the engine's
// ticks or routines (the object pool, the request queue, the image cache). Found or created the first
// time Instance() is read; absent while the app shuts down.
#include <mutex>
#include <string>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/frame/GameAsset.h"
#include "game/frame/SceneSingletonRegistry.h"

namespace game {

// The host object of scene singletons: the global controller's object (found by the controller).
engine::Node* globalHostNode();

template <class T>
class SceneSingleton : public engine::Component {
  public:
    static T* Instance() {
        static const bool registered = [] {
            SceneSingletonRegistry::add([] {
                slot() = {};
                quitting() = false;
            });
            return true;
        }();
        (void)registered;
        if (quitting()) {
            slot() = {};
            return nullptr;
        }
        std::lock_guard lock(locker());
        if (!slot()) {
            engine::Engine& engine = engine::Engine::current();
            engine::Scene& scene = engine.scene();
            std::vector<T*> existing = scene.findComponents<T>();
            if (existing.size() == 1) {
                slot() = engine::Ref<T>(existing.front());
                existing.front()->node().setName(typeName());
                return existing.front();
            }
            if (existing.size() > 1) {
                engine::logError(
                    "Class " + typeName() +
                    " exists multiple times in violation of singleton pattern. Destroying all copies");
                for (T* copy : existing) engine::destroyImmediate(&copy->node());
            }
            engine::Node* host = globalHostNode();
            if (!host) host = engine.assets().spawn(assetPath(GameAsset::Global), scene);
            if (!host) host = scene.createNode("Global");
            T* created = host->addComponent<T>();
            slot() = engine::Ref<T>(created);
            host->dontDestroyOnLoad();
        }
        return slot().get();
    }

    // Subclasses that override the hooks call these first.
    void awake() override { quitting() = false; }
    void onDestroy() override { quitting() = true; }

    static std::string typeName() {
        const engine::ComponentType* type = engine::ComponentRegistry::global().find(typeid(T));
        return type ? type->name : std::string(typeid(T).name());
    }

  protected:
    SceneSingleton() = default;

  private:
    static engine::Ref<T>& slot() {
        static engine::Ref<T> instance;
        return instance;
    }
    static std::mutex& locker() {
        static std::mutex mutex;
        return mutex;
    }
    static bool& quitting() {
        static bool flag = false;
        return flag;
    }
    friend class SceneSingletonReset;
};

}  // namespace game
