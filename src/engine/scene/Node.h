#pragma once
// A scene node: name, active flag, ordered children, one transform, optional rect layout, components.
//
// Lifecycle of a component (written once, here):
//   added to a node that is active in the hierarchy → awake → onEnable (when enabled)
//   added to an inactive node → awake/onEnable wait until the node first becomes active
//   before the first fixedUpdate/update it sees → start (once)
//   each frame: fixedUpdate (0..n times), update, routines, lateUpdate, draw, end-of-frame routines
//   node deactivated (itself or an ancestor) → onDisable, its routines stop
//   destroyed → onDisable (when enabled and active), onDestroy (only if awake ran)
// Destroying is deferred to the end of the frame; destroyImmediate detaches the node and runs the
// hooks at once, and Refs read empty at once, but memory is released at the end of the frame so a
// component may safely destroy its own node from inside one of its callbacks.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Scene;

// Rectangle layout of UI nodes, the usual anchor/pivot model: the node's rect size is
// (anchorMax - anchorMin) * parentSize + sizeDelta, and its pivot sits at anchoredPosition from the
// point the anchors and pivot name inside the parent's rect.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

class Node final : public Object {
  public:
    ~Node() override;

    Scene& scene() const { return *scene_; }
    Ref<Node> ref() { return Ref<Node>(this); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy. A node without parent is a root of its scene.
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    std::vector<Node*> children() const;
    Node* createChild(std::string name);
    // Moves the node under newParent (nullptr: becomes a root). worldPositionStays keeps its world
    // placement; otherwise its local values are kept.
    void setParent(Node* newParent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(static_cast<int>(1 << 30)); }
    // Path lookup among descendants ("A/B/C"), inactive ones included, like a transform's find.
    Node* findChild(std::string_view path) const;
    // The path from the root, "Root/Child/Grandchild".
    std::string path() const;
    bool isDescendantOf(const Node* ancestor) const;

    // Transform.
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 position);
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 euler) { localEuler_ = euler; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale) { localScale_ = scale; }
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 position);
    float worldRotationZ() const;
    void setWorldRotationZ(float degrees);
    Affine localToParent() const;
    Affine localToWorld() const;
    Affine worldToLocal() const { return localToWorld().inverse(); }

    // Rect layout (UI nodes). A node without a rect behaves as a point at its position.
    bool hasRect() const { return hasRect_; }
    RectLayout& rectLayout() {
        hasRect_ = true;
        return rect_;
    }
    const RectLayout& rectLayout() const { return rect_; }
    void setRectLayout(const RectLayout& layout) {
        hasRect_ = true;
        rect_ = layout;
    }
    // Size of the rect in local units, and the rect itself with the pivot at the origin.
    Vec2 rectSize() const;
    Rect localRect() const;
    void setSize(Vec2 size);  // keeps anchors; adjusts sizeDelta
    // Rect corners in world space (lower-left, upper-right after transform; rotation ignored).
    Rect worldRect() const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attachComponent(std::move(component));
        return raw;
    }
    Component* attachComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this node included; inactive nodes are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survives scene loads (only meaningful for roots; applies to the node's root).
    void dontDestroyOnLoad();
    bool persistent() const { return persistent_; }

    bool destroyPending() const { return destroyPending_; }

  private:
    friend class Scene;
    friend class Component;
    friend class Assets;
    Node(Scene& scene, std::string name);
    // Appends a detached subtree while a prefab is being built (no lifecycle hooks yet).
    void appendDetachedChild(std::unique_ptr<Node> child) {
        child->parent_ = this;
        children_.push_back(std::move(child));
    }

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) out.push_back(t);
        for (auto& child : children_) child->template collectInChildren<T>(out, includeInactive);
    }
    static bool isLive(const Component* c);
    bool isRootAttached() const;
    std::unique_ptr<Node> detach();
    void refreshActiveInHierarchy(bool parentActive);
    void destroyHooks();

    Scene* scene_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool hasRect_ = false;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    RectLayout rect_{};
};

}  // namespace engine
