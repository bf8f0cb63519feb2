#pragma once
// The one scene of the running game: its root nodes, the lifecycle dispatch and the routines.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Node.h"

namespace engine {

class Component;

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active node under parent (nullptr: a new root).
    Node* createNode(std::string name, Node* parent = nullptr);
    // Takes a detached tree (made by the asset loader) and puts it under parent, running the
    // lifecycle hooks of its components as it becomes active.
    Node* adopt(std::unique_ptr<Node> tree, Node* parent, bool worldPositionStays = false);
    // A node of this scene that is not yet part of the hierarchy; used while building prefabs.
    std::unique_ptr<Node> makeDetached(std::string name);

    std::vector<Node*> roots() const;

    // Active nodes only. "A/B/C" walks from a root named A; a plain name searches the whole scene
    // depth first in root order.
    Node* find(std::string_view nameOrPath) const;

    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& root : roots_) {
            auto part = root->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& root : roots_)
            if (auto* t = root->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    void destroy(Node* node);
    void destroyImmediate(Node* node);
    void destroy(Component* component);

    // Destroys every root that is not marked to survive scene loads.
    void unloadNonPersistent();

    RoutineScheduler& routines() { return routines_; }

    // The scene's part of one frame, written once: starts → fixed steps → update → due routines →
    // lateUpdate → draw → end-of-frame routines → deferred destroys. The routine clock must already be
    // set for the frame (the engine sets it before it delivers native messages and HTTP answers).
    struct FramePhases {
        int fixedSteps = 1;
        std::function<void()> beforeFixedStep;  // advances the fixed-step clock
        std::function<void()> draw;
    };
    void runFrame(const FramePhases& phases);

    // The single phases, in the order runFrame calls them.
    void runStarts();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void endOfFrame();  // deferred destroys and release of destroyed memory

    // Called with the component, the hook name and the error whenever a hook throws.
    void setErrorHandler(std::function<void(const std::string&)> handler) {
        errorHandler_ = std::move(handler);
    }
    void reportError(const std::string& where, const std::exception* error);

    std::size_t nodeCount() const;

  private:
    friend class Node;
    friend class Component;
    void queueStart(Component* component);
    void activate(Component* component);
    void deactivate(Component* component);
    void markTreeDestroyed(Node* node);
    void retire(std::unique_ptr<Node> node);
    void retire(std::unique_ptr<Component> component);
    template <class Fn>
    void forEachLiveComponent(Fn&& fn);
    void collect(Node* node, std::vector<Ref<Component>>& out);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Node>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<Component>> frameComponents_;
    RoutineScheduler routines_;
    std::function<void(const std::string&)> errorHandler_;
};

}  // namespace engine
