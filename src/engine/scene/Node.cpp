/*
 * Implements the scene tree: ownership, activity inherited from parents, path lookup, and
 * transforms worked out on demand. An attached node is owned by its parent's child list or by the
 * scene's root list, while parent_ only points back. Moving a node takes it out of one list,
 * appends it to another and then refreshes activity, which calls into the scene for the live
 * components of each node whose state changed. World values are not cached but rebuilt by walking
 * up parent_, so a change to an ancestor shows at the next call.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first so their Refs read empty before this node's does.
    children_.clear();
    components_.clear();
}

bool Node::isLive(const Component* c) {
    return c->alive();
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

Node* Node::createChild(std::string name) {
    return scene_->createNode(std::move(name), this);
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A node without a parent counts as having an active one only if it is in the scene's root
    // list and not being destroyed. A detached subtree therefore stays inactive and runs no hooks.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : !destroyPending_ && isRootAttached();
    refreshActiveInHierarchy(parentActive);
}

bool Node::isRootAttached() const {
    const auto& roots = scene_->roots_;
    return std::any_of(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == this; });
}

void Node::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend only on this node's resulting state, so when that is unchanged the whole
    // subtree is already right.
    if (now == activeInHierarchy_) {
        return;
    }
    // Stored before the hooks run, so they read the new state.
    activeInHierarchy_ = now;
    if (now) {
        // Index loops: a hook may add components or children.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->alive()) scene_->activate(c);
        }
        // Passes the member rather than true, because a hook may have deactivated this node in the
        // meantime.
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->refreshActiveInHierarchy(activeInHierarchy_);
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->alive()) scene_->deactivate(c);
        }
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActiveInHierarchy(false);
    }
}

// Hands ownership to the caller: dropping the result destroys the node and its subtree. Returns
// null when the node is in neither list. Activity is left as it was, so the caller has to refresh
// it after attaching the node again.
std::unique_ptr<Node> Node::detach() {
    std::vector<std::unique_ptr<Node>>& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::setParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent_ && (newParent || isRootAttached())) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(this))) return;  // would make a cycle
    // Read before detaching, while the old parent chain is still there to compute them from.
    Vec3 worldPos = worldPosition();
    float worldRot = worldRotationZ();
    std::unique_ptr<Node> self = detach();
    if (!self) return;
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));
    // Placement is restored before activity is refreshed, so hooks that run then see the final
    // position.
    if (worldPositionStays) {
        setWorldPosition(worldPos);
        setWorldRotationZ(worldRot);
    }
    refreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int current = siblingIndex();
    if (current < 0) return;
    std::unique_ptr<Node> self = std::move(list[static_cast<std::size_t>(current)]);
    list.erase(list.begin() + current);
    // The index counts positions after the node has been taken out: in A, B, C, D, moving A to 2
    // gives B, C, A, D. Negative values go to the front and values past the end to the back.
    std::size_t target = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(target), std::move(self));
}

// Takes one path part per round. An empty path returns this node, ".." climbs to the parent and
// fails at a root, and among children of the same name the first one not being destroyed wins.
Node* Node::findChild(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        if (part == "..") {
            next = current->parent_;
        } else {
            for (auto& child : current->children_)
                if (child->name_ == part && !child->destroyPending_) {
                    next = child.get();
                    break;
                }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

std::string Node::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Node::isDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// --- transform -------------------------------------------------------------------------------

namespace {
Rect parentRectOf(const Node* parent) {
    if (parent && parent->hasRect()) return parent->localRect();
    return {};
}
}  // namespace

Vec2 Node::rectSize() const {
    if (!hasRect_) return {0, 0};
    Rect pr = parentRectOf(parent_);
    Vec2 parentSize{pr.width, pr.height};
    // With anchors 0 and 1 in a parent 200 wide, a sizeDelta of -20 gives 180. With equal anchors
    // the parent's size drops out and the size is sizeDelta itself.
    return (rect_.anchorMax - rect_.anchorMin) * parentSize + rect_.sizeDelta;
}

Rect Node::localRect() const {
    Vec2 size = rectSize();
    // A width of 100 with pivot 0.25 spans x from -25 to 75.
    return {-size.x * rect_.pivot.x, -size.y * rect_.pivot.y, size.x, size.y};
}

void Node::setSize(Vec2 size) {
    // Must be set before rectSize(), which reports zero for a node without a rect.
    hasRect_ = true;
    Vec2 current = rectSize();
    // The anchor part of the size is fixed, so shifting sizeDelta by the difference is enough:
    // going from 180 to 150 turns -20 into -50.
    rect_.sizeDelta = rect_.sizeDelta + (size - current);
}

namespace {
// The point inside the parent rect that anchoredPosition is measured from.
Vec2 anchorReference(const Node* parent, const RectLayout& r) {
    Rect pr = parentRectOf(parent);
    Vec2 origin{pr.x, pr.y};
    Vec2 size{pr.width, pr.height};
    Vec2 minPt = origin + r.anchorMin * size;
    Vec2 maxPt = origin + r.anchorMax * size;
    // In a parent spanning -100 to 100, anchors 0 and 1 with pivot 0.25 give -50. With equal
    // anchors the pivot has no influence.
    return minPt + (maxPt - minPt) * r.pivot;
}
}  // namespace

Vec3 Node::localPosition() const {
    if (!hasRect_) return localPosition_;
    Vec2 p = anchorReference(parent_, rect_) + rect_.anchoredPosition;
    return {p.x, p.y, localPosition_.z};
}

void Node::setLocalPosition(Vec3 position) {
    localPosition_ = position;
    // Solves localPosition() backwards: for a rect node x and y are read from anchoredPosition,
    // and only z comes from localPosition_.
    if (hasRect_) rect_.anchoredPosition = position.xy() - anchorReference(parent_, rect_);
}

Affine Node::localToParent() const {
    Vec3 p = localPosition();
    return Affine::trs(p.xy(), localEuler_.z, {localScale_.x, localScale_.y});
}

Affine Node::localToWorld() const {
    Affine m = localToParent();
    // Each ancestor multiplies from the left, so a point passes through the nearest transform
    // first and the root's last.
    for (const Node* n = parent_; n; n = n->parent_) m = n->localToParent() * m;
    return m;
}

Vec3 Node::worldPosition() const {
    Vec2 p = parent_ ? parent_->localToWorld().apply(localPosition().xy()) : localPosition().xy();
    float z = localPosition().z;
    // Depth is a plain sum along the chain, untouched by rotation or scale; setWorldPosition()
    // subtracts the same terms.
    for (const Node* n = parent_; n; n = n->parent_) z += n->localPosition().z;
    return {p.x, p.y, z};
}

void Node::setWorldPosition(Vec3 position) {
    Vec2 local = parent_ ? parent_->localToWorld().inverse().apply(position.xy()) : position.xy();
    float z = position.z;
    for (const Node* n = parent_; n; n = n->parent_) z -= n->localPosition().z;
    setLocalPosition({local.x, local.y, z});
}

float Node::worldRotationZ() const {
    float r = localEuler_.z;
    for (const Node* n = parent_; n; n = n->parent_) r += n->localEuler_.z;
    return r;
}

void Node::setWorldRotationZ(float degrees) {
    float parentRot = parent_ ? parent_->worldRotationZ() : 0.f;
    localEuler_.z = degrees - parentRot;
}

Rect Node::worldRect() const {
    Rect r = localRect();
    Affine m = localToWorld();
    Vec2 a = m.apply({r.x, r.y});
    Vec2 b = m.apply({r.x + r.width, r.y + r.height});
    // Minimum and absolute difference keep the rect's size non-negative when a negative scale
    // swaps the corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// --- components ------------------------------------------------------------------------------

Component* Node::attachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    // Runs after node_ is set and the list owns the component, because hooks may use both. On an
    // inactive node, activation waits for refreshActiveInHierarchy().
    if (activeInHierarchy_) scene_->activate(raw);
    return raw;
}

void Node::dontDestroyOnLoad() {
    Node* root = this;
    while (root->parent_) root = root->parent_;
    // The flag stays on the node that is root at the time of the call; moving this node elsewhere
    // later does not carry it along.
    root->persistent_ = true;
}

}  // namespace engine
