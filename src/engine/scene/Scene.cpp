/*
 * Runs the node hierarchy through its lifecycle: nodes are adopted, their components are woken and
 * enabled, started by runStarts, called in the update phases and finally destroyed. Hooks go
 * through invokeHook, so one that throws is reported and the frame goes on. destroy() only queues
 * work for endOfFrame, while destroyImmediate runs the hooks at once. Either way the memory waits
 * in the graveyards until endOfFrame, so a hook may destroy its own node and still return into
 * existing objects.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// Contains the failure of one hook: the caller carries on as if it had returned, so flags set
// before the call, such as started_, stay set and the hook is not repeated.
template <class Fn>
void invokeHook(Scene& scene, const Component& component, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        scene.reportError(fmt::format("{} of {} on {}", hook, component.typeName(), component.name()), &ex);
    } catch (...) {
        scene.reportError(fmt::format("{} of {} on {}", hook, component.typeName(), component.name()),
                          nullptr);
    }
}

// Preorder search below from, which is not tested itself; find checks the root's own name first.
// An inactive or doomed child is skipped with its whole subtree.
Node* findActive(const Node* from, std::string_view name) {
    for (std::size_t i = 0; i < from->childCount(); ++i) {
        Node* child = from->child(i);
        if (!child->activeInHierarchy() || child->destroyPending()) continue;
        if (child->name() == name) return child;
        if (Node* deeper = findActive(child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Tear down without running game hooks: the game is over, only memory is released.
    routines_.stopAll(nullptr);
    // Members die in reverse order of declaration, so without these calls routines_ would be gone
    // before the nodes are freed.
    roots_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
}

Node* Scene::createNode(std::string name, Node* parent) {
    std::unique_ptr<Node> node(new Node(*this, std::move(name)));
    return adopt(std::move(node), parent, false);
}

std::unique_ptr<Node> Scene::makeDetached(std::string name) {
    return std::unique_ptr<Node>(new Node(*this, std::move(name)));
}

Node* Scene::adopt(std::unique_ptr<Node> tree, Node* parent, bool worldPositionStays) {
    Node* raw = tree.get();
    // A detached tree has no parent, so its local position is also its world position. With
    // worldPositionStays, a tree at x = 5 stays there instead of landing 5 away from the parent.
    Vec3 worldPos = raw->localPosition();
    raw->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(tree));
    else
        roots_.push_back(std::move(tree));
    if (worldPositionStays) raw->setWorldPosition(worldPos);
    // Comes last because hooks may run here and must find the tree already linked.
    raw->refreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    return raw;
}

std::vector<Node*> Scene::roots() const {
    std::vector<Node*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

Node* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto& root : roots_) {
            if (!root->activeInHierarchy_ || root->destroyPending_) continue;
            if (root->name_ == nameOrPath) return root.get();
            if (Node* n = findActive(root.get(), nameOrPath)) return n;
        }
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    for (auto& root : roots_) {
        if (!root->activeInHierarchy_ || root->destroyPending_ || root->name_ != rootName) continue;
        Node* current = root.get();
        std::string_view path = rest;
        // For "A/B/C", rest is "B/C": the first pass looks for B among the children of A, the
        // second for C, and then path is empty. Each level follows the first usable match without
        // going back, but if the walk fails the next root named A is tried.
        while (current && !path.empty()) {
            std::size_t s = path.find('/');
            std::string_view part = path.substr(0, s);
            Node* next = nullptr;
            for (auto& child : current->children_)
                if (child->name_ == part && child->activeInHierarchy_ && !child->destroyPending_) {
                    next = child.get();
                    break;
                }
            current = next;
            path = s == std::string_view::npos ? std::string_view{} : path.substr(s + 1);
        }
        if (current) return current;
    }
    return nullptr;
}

void Scene::destroy(Node* node) {
    if (!node || !node->alive() || node->destroyPending_) return;
    // Set at once, so find and collect skip the node for the rest of the frame and a second call
    // queues nothing.
    node->destroyPending_ = true;
    pendingDestroy_.push_back(node->ref());
}

// Works bottom up: children are finished before the node's own components. A component that never
// awoke gets no onDestroy, and markDead follows the hook so that the component is still alive
// inside it.
void Scene::markTreeDestroyed(Node* node) {
    node->destroyPending_ = true;
    for (auto& child : node->children_) markTreeDestroyed(child.get());
    for (auto& c : node->components_) {
        if (!c->alive()) continue;
        routines_.stopAll(c.get());
        if (c->awoken_) invokeHook(*this, *c, "onDestroy", [&] { c->onDestroy(); });
        c->markDead();
    }
    node->markDead();
}

void Scene::destroyImmediate(Node* node) {
    if (!node || !node->alive()) return;
    node->destroyPending_ = true;
    node->refreshActiveInHierarchy(false);
    markTreeDestroyed(node);
    // Ownership moves to the graveyard rather than ending here, since the caller may be a hook of
    // this very node.
    if (auto owned = node->detach()) graveyard_.push_back(std::move(owned));
}

void Scene::destroy(Component* component) {
    if (!component || !component->alive()) return;
    pendingComponentDestroy_.push_back(Ref<Component>(component));
}

void Scene::unloadNonPersistent() {
    // destroyImmediate takes nodes out of roots_, so the doomed ones are listed first. A root
    // already destroyed by another's hook fails the alive test there.
    std::vector<Node*> doomed;
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (Node* n : doomed) destroyImmediate(n);
}

void Scene::reportError(const std::string& where, const std::exception* error) {
    std::string text = fmt::format("error in {}: {}", where, error ? error->what() : "unknown error");
    logError(text);
    if (errorHandler_) errorHandler_(text);
}

void Scene::queueStart(Component* component) {
    pendingStarts_.push_back(Ref<Component>(component));
}

void Scene::activate(Component* c) {
    if (!c->awoken_) {
        // Set before the hook so that a nested activation cannot run awake twice. awake may also
        // destroy or deactivate its component, hence the test that follows.
        c->awoken_ = true;
        invokeHook(*this, *c, "awake", [&] { c->awake(); });
    }
    if (!c->alive() || !c->node_->activeInHierarchy_) return;
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        invokeHook(*this, *c, "onEnable", [&] { c->onEnable(); });
        // Queued on each enabling until started: a component disabled before its start is dropped
        // by runStarts and queued again when it is next enabled.
        if (!c->started_) queueStart(c);
    }
}

void Scene::deactivate(Component* c) {
    routines_.stopAll(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        invokeHook(*this, *c, "onDisable", [&] { c->onDisable(); });
    }
}

void Scene::runStarts() {
    // Starts may create components that want starting too; run until none is left.
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            // A component toggled twice before this phase is in the batch twice; started_ lets
            // only the first entry through.
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            invokeHook(*this, *c, "start", [&] { c->start(); });
        }
    }
}

void Scene::collect(Node* node, std::vector<Ref<Component>>& out) {
    if (!node->activeInHierarchy_ || node->destroyPending_) return;
    for (auto& c : node->components_)
        if (c->enabled_ && c->alive()) out.emplace_back(c.get());
    for (auto& child : node->children_) collect(child.get(), out);
}

template <class Fn>
void Scene::forEachLiveComponent(Fn&& fn) {
    frameComponents_.clear();
    for (auto& root : roots_) collect(root.get(), frameComponents_);
    // The list is a snapshot, so hooks may change the hierarchy while it is walked, and the test
    // below drops what was disabled meanwhile. The phases share frameComponents_, so a hook must
    // not run another phase.
    for (auto& ref : frameComponents_) {
        Component* c = ref.get();
        if (c && c->started_ && c->isActiveAndEnabled()) fn(c);
    }
}

void Scene::fixedUpdate() {
    forEachLiveComponent(
        [&](Component* c) { invokeHook(*this, *c, "fixedUpdate", [&] { c->fixedUpdate(); }); });
}

void Scene::update() {
    forEachLiveComponent([&](Component* c) { invokeHook(*this, *c, "update", [&] { c->update(); }); });
}

void Scene::lateUpdate() {
    forEachLiveComponent(
        [&](Component* c) { invokeHook(*this, *c, "lateUpdate", [&] { c->lateUpdate(); }); });
}

void Scene::runFrame(const FramePhases& phases) {
    // Runs once per frame, so a component created in update gets its start, and its first update,
    // in the next frame.
    runStarts();
    for (int step = 0; step < phases.fixedSteps; ++step) {
        if (phases.beforeFixedStep) phases.beforeFixedStep();
        fixedUpdate();
    }
    update();
    routines_.resumeDue();
    lateUpdate();
    if (phases.draw) phases.draw();
    routines_.resumeEndOfFrame();
    endOfFrame();
}

void Scene::retire(std::unique_ptr<Node> node) {
    graveyard_.push_back(std::move(node));
}
void Scene::retire(std::unique_ptr<Component> component) {
    componentGraveyard_.push_back(std::move(component));
}

void Scene::endOfFrame() {
    // Destroys may queue more destroys (onDestroy hooks); loop until settled.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Ref<Node>> nodes;
        nodes.swap(pendingDestroy_);
        for (auto& ref : nodes)
            if (Node* n = ref.get()) destroyImmediate(n);
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestroy_);
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            deactivate(c);
            if (c->awoken_) invokeHook(*this, *c, "onDestroy", [&] { c->onDestroy(); });
            c->markDead();
            auto& list = c->node_->components_;
            // Looked up only now because the hooks above may have changed the list.
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                retire(std::move(*it));
                list.erase(it);
            }
        }
    }
    routines_.sweep();
    graveyard_.clear();
    componentGraveyard_.clear();
}

std::size_t Scene::nodeCount() const {
    std::size_t count = 0;
    std::vector<const Node*> stack;
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++count;
        for (auto& c : n->children_) stack.push_back(c.get());
    }
    return count;
}

}  // namespace engine
