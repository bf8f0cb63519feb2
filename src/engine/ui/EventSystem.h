#pragma once
// Turns raw pointer, text and key input into UI events. Backends (and the test app) feed it screen
// points in pixels, origin lower left; it knows nothing about where they come from.
//
// Hit testing covers every active canvas (overlay canvases above camera canvases, higher sorting
// order first, later siblings above earlier ones, children above parents) and only graphics that are
// raycast targets; every component on a candidate and its parents may veto the hit as a
// RaycastFilter. Below the canvases come world nodes with a HitShape, seen through the main camera.
//
// Events go to the nearest node up the parent chain that has a handler for them. One pointer only:
// the game is played with one finger (the desktop's mouse plays it).
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Key.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Camera;

struct RaycastHit {
    Ref<Node> node;
    Ref<Camera> camera;  // empty for overlay canvases
    bool world = false;  // a HitShape in the world rather than a UI graphic
};

class EventSystem {
  public:
    explicit EventSystem(Scene& scene);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the running engine (the one made last and not yet destroyed).
    static EventSystem* current();

    void pointerDown(Vec2 screenPoint);
    void pointerMove(Vec2 screenPoint);
    void pointerUp(Vec2 screenPoint);
    void scroll(Vec2 screenPoint, Vec2 delta);
    void textInput(std::string_view utf8);
    void keyDown(Key key);

    // Everything under the screen point, topmost first.
    std::vector<RaycastHit> raycastAll(Vec2 screenPoint) const;

    Node* selected() const { return selected_.get(); }
    void setSelected(Node* node);
    bool pointerHeld() const { return down_; }
    Node* pressTarget() const { return pointer_.pressTarget.get(); }
    Node* hovered() const { return hovered_.get(); }

    // Pixels the pressed pointer may move before the press becomes a drag and stops being a click.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels);

    // The nearest node from `from` upwards with an active component implementing H.
    template <class H>
    static Node* handlerNode(Node* from);
    // Calls fn on every active H component of that nearest node; returns the node, nullptr if none.
    template <class H, class Fn>
    static Node* executeHierarchy(Node* from, Fn&& fn);
    // Calls fn on every active H component of the node itself; false when there is none.
    template <class H, class Fn>
    static bool execute(Node* node, Fn&& fn);

  private:
    static void guarded(Component& component, const char* event, const std::function<void()>& call);
    void updateHover(Node* target);
    RaycastHit topHit(Vec2 screenPoint) const;

    Scene& scene_;
    EventSystem* previous_ = nullptr;
    PointerEventData pointer_;
    bool down_ = false;
    bool clickEligible_ = false;
    Ref<Node> upHandler_;
    Ref<Node> clickHandler_;
    Ref<Node> dragHandler_;
    Ref<Node> hovered_;
    std::vector<Ref<Node>> hoverChain_;  // hovered node and its parents, nearest first
    Ref<Node> selected_;
    float dragThreshold_ = 10.f;
};

template <class H>
Node* EventSystem::handlerNode(Node* from) {
    for (Node* n = from; n; n = n->parent())
        for (auto& c : n->components())
            if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return n;
    return nullptr;
}

template <class H, class Fn>
bool EventSystem::execute(Node* node, Fn&& fn) {
    if (!node || !node->alive()) return false;
    // Gather first: a handler may add or destroy components, or the node itself.
    std::vector<Ref<Component>> targets;
    for (auto& c : node->components())
        if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        guarded(*c, typeid(H).name(), [&] { fn(*dynamic_cast<H*>(c)); });
    }
    return !targets.empty();
}

template <class H, class Fn>
Node* EventSystem::executeHierarchy(Node* from, Fn&& fn) {
    Node* target = handlerNode<H>(from);
    if (target) execute<H>(target, std::forward<Fn>(fn));
    return target;
}

}  // namespace engine
