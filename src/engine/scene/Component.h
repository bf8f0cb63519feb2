#pragma once
// Base of every behaviour in the scene. See Node.h for the lifecycle order.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Node.h"

namespace engine {

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    Node& node() const { return *node_; }
    Ref<Node> nodeRef() const { return Ref<Node>(node_); }
    const std::string& name() const { return node_->name(); }
    Scene& scene() const { return node_->scene(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy() && alive(); }

    template <class T>
    T* getComponent() const {
        return node_->getComponent<T>();
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return node_->getComponentInChildren<T>(includeInactive);
    }

    // Routines belong to their component: they stop when it is destroyed or its node deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Name under which the component type is registered (empty for unregistered types).
    std::string_view typeName() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class Node;
    friend class Scene;
    friend class Assets;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
};

// Free destroy functions, the usual way the game removes things.
void destroy(Node* node);           // at the end of the frame
void destroyImmediate(Node* node);  // detached and hooks run now; memory goes at the end of the frame
void destroy(Component* component);

}  // namespace engine
