/*
 * Turns pointer, scroll, key and text input into calls on handler components. A pointer event
 * hit-tests the scene, updates the shared pointer_ record and the hover chain, then calls
 * handlers. pointerDown fixes which nodes may get the release, the click and the drag; pointerMove
 * can turn the press into a drag and cancel the click; pointerUp settles what is left. Handlers
 * may destroy nodes, so nodes are held as Ref and fetched again between calls. Text and keys go to
 * the selected node, which a press can change.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HitShape.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {
namespace {
EventSystem* activeEventSystem = nullptr;

// One refusal from a live, enabled filter on the node or any ancestor hides the node from the
// pointer.
bool filtersAccept(const Node& node, Vec2 screenPoint, const Camera* camera) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto& component : n->components()) {
            if (!component->alive() || !component->enabled()) continue;
            if (auto* filter = dynamic_cast<const RaycastFilter*>(component.get());
                filter && !filter->isRaycastLocationValid(screenPoint, camera))
                return false;
        }
    return true;
}
}  // namespace

// Systems nest: the newest becomes current and hands the place back when destroyed, so they must
// be destroyed in reverse order of creation.
EventSystem::EventSystem(Scene& scene) : scene_(scene), previous_(activeEventSystem) {
    activeEventSystem = this;
}

EventSystem::~EventSystem() {
    if (activeEventSystem == this) activeEventSystem = previous_;
}

EventSystem* EventSystem::current() {
    return activeEventSystem;
}

void EventSystem::setDragThreshold(float pixels) {
    if (!std::isfinite(pixels) || pixels < 0.f) {
        logError(fmt::format("drag threshold {} refused", pixels));
        return;
    }
    dragThreshold_ = pixels;
}

// An exception from the call ends here and is reported with the event, component type and node
// path. One not derived from std::exception is reported with a null pointer.
void EventSystem::guarded(Component& component, const char* event, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& ex) {
        component.scene().reportError(
            fmt::format("{} of {} on {}", event, component.typeName(), component.node().path()), &ex);
    } catch (...) {
        component.scene().reportError(
            fmt::format("{} of {} on {}", event, component.typeName(), component.node().path()), nullptr);
    }
}

// Hits come topmost first. Canvas graphics are listed before world shapes, so UI covers the world
// whatever the sorting orders are.
std::vector<RaycastHit> EventSystem::raycastAll(Vec2 screenPoint) const {
    std::vector<RaycastHit> hits;
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return hits;
    auto canvases = Canvas::sortedCanvases(scene_);
    // Canvases and their graphics arrive bottom first, so both are walked backwards.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        canvas->rootCanvas()->refreshLayout();
        Camera* camera = canvas->eventCamera();
        auto graphics = canvas->graphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget() && (*g)->isActiveAndEnabled() && (*g)->raycast(screenPoint, camera))
                hits.push_back({(*g)->nodeRef(), Ref<Camera>(camera), false});
    }
    if (Camera* camera = Camera::main()) {
        Vec2 world = camera->screenToWorldPoint({screenPoint, 0}).xy();
        struct Candidate {
            HitShape* shape;
            int order;
            float z;
            std::size_t index;
        };
        std::vector<Candidate> candidates;
        auto shapes = scene_.findComponents<HitShape>();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            HitShape* shape = shapes[i];
            // A shape under a canvas is skipped here, since UI nodes are hit through their
            // graphics above.
            if (!shape->isActiveAndEnabled() || Canvas::of(shape->node())) continue;
            if (!shape->containsWorldPoint(world) || !filtersAccept(shape->node(), screenPoint, camera))
                continue;
            auto* graphic = shape->node().getComponent<Graphic>();
            candidates.push_back(
                {shape, graphic ? graphic->sortingOrder() : 0, shape->node().worldPosition().z, i});
        }
        // Higher sorting order on top, then nearer the camera, then drawn later.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.order != b.order) return a.order > b.order;
            if (a.z != b.z) return a.z < b.z;
            // The index settles ties, so the result is fixed although std::sort is not stable.
            return a.index > b.index;
        });
        for (auto& c : candidates) hits.push_back({c.shape->nodeRef(), Ref<Camera>(camera), true});
    }
    return hits;
}

RaycastHit EventSystem::topHit(Vec2 screenPoint) const {
    auto hits = raycastAll(screenPoint);
    return hits.empty() ? RaycastHit{} : hits.front();
}

void EventSystem::updateHover(Node* target) {
    std::vector<Ref<Node>> chain;
    for (Node* n = target; n; n = n->parent()) chain.emplace_back(n);
    auto inChain = [](const std::vector<Ref<Node>>& list, Node* node) {
        return std::any_of(list.begin(), list.end(), [&](const Ref<Node>& r) { return r.get() == node; });
    };
    // The new chain is stored before any handler runs, and the loops below use local copies, so a
    // handler that changes the hover does not disturb them.
    std::vector<Ref<Node>> old = std::move(hoverChain_);
    hoverChain_ = chain;
    hovered_ = Ref<Node>(target);
    // Nodes in both chains hear nothing. Moving from one button to its neighbour in the same panel
    // sends an exit to the first and an enter to the second, and none to the panel.
    for (auto& ref : old)
        if (Node* n = ref.get(); n && !inChain(chain, n))
            execute<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.onPointerExit(pointer_); });
    // Enter from the outermost new node inwards, the order the pointer crosses them.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (Node* n = it->get(); n && !inChain(old, n))
            execute<PointerEnterHandler>(n, [&](PointerEnterHandler& h) { h.onPointerEnter(pointer_); });
}

void EventSystem::pointerDown(Vec2 screenPoint) {
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) {
        logWarn("pointer down at a point that is not finite ignored");
        return;
    }
    if (down_) pointerUp(pointer_.position);  // a lost release: finish the old press first
    // Tested after the old press is finished, because its handlers may have changed the scene.
    RaycastHit hit = topHit(screenPoint);
    Node* target = hit.node.get();
    pointer_ = PointerEventData{};
    pointer_.position = pointer_.pressPosition = screenPoint;
    pointer_.pressTarget = pointer_.currentTarget = hit.node;
    pointer_.pressCamera = pointer_.currentCamera = hit.camera;
    down_ = true;
    updateHover(target);

    // A press that finds no select handler yields null, which clears the current selection.
    Node* selectable = handlerNode<SelectHandler>(target);
    if (selectable != selected_.get()) setSelected(selectable);

    target = pointer_.pressTarget.get();  // a handler above may have destroyed it
    executeHierarchy<PointerDownHandler>(target, [&](PointerDownHandler& h) { h.onPointerDown(pointer_); });
    target = pointer_.pressTarget.get();
    // Looked up after the down handlers have run, so the choice fits the tree as they left it.
    upHandler_ = Ref<Node>(handlerNode<PointerUpHandler>(target));
    clickHandler_ = Ref<Node>(handlerNode<PointerClickHandler>(target));
    dragHandler_ = Ref<Node>(handlerNode<DragHandler>(target));
    clickEligible_ = static_cast<bool>(clickHandler_);
}

void EventSystem::pointerMove(Vec2 screenPoint) {
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return;
    RaycastHit hit = topHit(screenPoint);
    pointer_.delta = screenPoint - pointer_.position;
    pointer_.position = screenPoint;
    pointer_.currentTarget = hit.node;
    pointer_.currentCamera = hit.camera;
    updateHover(hit.node.get());
    // Without a press a move only updates the pointer record and the hover.
    if (!down_) return;
    // Distance is measured from the press point, not from the last move. With a threshold of 10,
    // two moves of 6 in one direction make 12 and start the drag.
    if (!pointer_.dragging && (screenPoint - pointer_.pressPosition).length() > dragThreshold_) {
        // The click is lost beyond the threshold even when no node takes the drag.
        clickEligible_ = false;
        if (Node* drag = dragHandler_.get()) {
            pointer_.dragging = true;
            // A drag taken over by another node (a list under a row's button) ends the press at once,
            // so the button stops showing pressed while the list scrolls.
            if (Node* up = upHandler_.get(); up && up != drag) {
                // Cleared before the call so that pointerUp does not send this node a second
                // release.
                upHandler_.reset();
                execute<PointerUpHandler>(up, [&](PointerUpHandler& h) { h.onPointerUp(pointer_); });
            }
            // Fetched again because the release handler may have destroyed the node.
            execute<DragHandler>(dragHandler_.get(), [&](DragHandler& h) { h.onBeginDrag(pointer_); });
        }
    }
    // The move that begins a drag also delivers its first onDrag.
    if (pointer_.dragging)
        execute<DragHandler>(dragHandler_.get(), [&](DragHandler& h) { h.onDrag(pointer_); });
}

void EventSystem::pointerUp(Vec2 screenPoint) {
    // A release at an unusable point still counts, at the last known position, so the press does
    // not stay open.
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) screenPoint = pointer_.position;
    if (!down_) return;
    // Cleared before the handlers run, so a pointerUp called from one of them returns at once.
    down_ = false;
    RaycastHit hit = topHit(screenPoint);
    Node* target = hit.node.get();
    pointer_.delta = screenPoint - pointer_.position;
    pointer_.position = screenPoint;
    pointer_.currentTarget = hit.node;
    pointer_.currentCamera = hit.camera;
    Node* pressed = pointer_.pressTarget.get();
    // Releasing over a child of the pressed node counts as over the press; releasing over its
    // parent does not.
    pointer_.releasedOverPress = pressed && target && (target == pressed || target->isDescendantOf(pressed));

    // Held in locals so that this release keeps to the handlers chosen at the press, even if one
    // of them starts another press.
    Ref<Node> up = std::move(upHandler_), click = std::move(clickHandler_), drag = std::move(dragHandler_);
    bool eligible = clickEligible_;
    clickEligible_ = false;
    execute<PointerUpHandler>(up.get(), [&](PointerUpHandler& h) { h.onPointerUp(pointer_); });
    // The click handlers are compared, not the nodes hit, so pressing a button's label and
    // releasing on its icon still clicks.
    if (eligible && click && handlerNode<PointerClickHandler>(hit.node.get()) == click.get())
        execute<PointerClickHandler>(click.get(),
                                     [&](PointerClickHandler& h) { h.onPointerClick(pointer_); });
    if (pointer_.dragging) execute<DragHandler>(drag.get(), [&](DragHandler& h) { h.onEndDrag(pointer_); });
    pointer_.dragging = false;
    // A lifted finger hovers nothing.
    updateHover(nullptr);
}

void EventSystem::scroll(Vec2 screenPoint, Vec2 delta) {
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y) || !std::isfinite(delta.x) ||
        !std::isfinite(delta.y))
        return;
    RaycastHit hit = topHit(screenPoint);
    // Works on a copy, so scrolling during a press leaves its position and targets untouched.
    PointerEventData event = pointer_;
    event.position = screenPoint;
    event.scrollDelta = delta;
    event.currentTarget = hit.node;
    event.currentCamera = hit.camera;
    executeHierarchy<ScrollHandler>(hit.node.get(), [&](ScrollHandler& h) { h.onScroll(event); });
}

void EventSystem::textInput(std::string_view utf8) {
    if (utf8.empty()) return;
    std::string text(utf8);
    execute<TextInputHandler>(selected_.get(), [&](TextInputHandler& h) { h.onTextInput(text); });
}

void EventSystem::keyDown(Key key) {
    execute<TextInputHandler>(selected_.get(), [&](TextInputHandler& h) { h.onKeyDown(key); });
}

void EventSystem::setSelected(Node* node) {
    if (node == selected_.get()) return;
    Ref<Node> old = selected_;
    // Changed before onDeselect is called, so the old node's handler already sees the new
    // selection.
    selected_ = Ref<Node>(node);
    execute<SelectHandler>(old.get(), [](SelectHandler& h) { h.onDeselect(); });
    // onDeselect may itself have selected another node; in that case this one must not be told
    // that it is selected.
    if (selected_.get() == node) execute<SelectHandler>(node, [](SelectHandler& h) { h.onSelect(); });
}

}  // namespace engine
