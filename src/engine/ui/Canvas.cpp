/*
 * Fits a root canvas over the screen and converts points between screen, canvas and world.
 * refreshLayout sizes, scales and places the root's node, and the conversions on a canvas call it
 * first so that they use the present screen and camera. The outermost enabled canvas decides
 * layout and camera, while the nearest sorting root decides the drawing order. sortedCanvases and
 * graphicsInDrawOrder together give the whole drawing sequence, bottom first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HitShape.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFieldCodecs.h"

namespace engine {

template <>
struct FieldCodec<CanvasRenderMode> {
    static void read(const nlohmann::json& v, CanvasRenderMode& out, InstantiateContext& ctx,
                     const std::string& f) {
        static constexpr std::array<std::pair<const char*, CanvasRenderMode>, 2> names{
            {{"overlay", CanvasRenderMode::Overlay}, {"camera", CanvasRenderMode::Camera}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

void Canvas::reflect(Reflect<Canvas>& r) {
    r.field("sortingOrder", &Canvas::sortingOrder_)
        .field("overrideSorting", &Canvas::overrideSorting_)
        .field("renderMode", &Canvas::renderMode_)
        .field("renderCamera", &Canvas::renderCamera_)
        .field("planeDistance", &Canvas::planeDistance_)
        .field("referenceResolution", &Canvas::referenceResolution_);
}

void Canvas::awake() {
    // The negated comparisons also catch NaN, which fails every >= test; infinity needs the
    // isfinite checks. The resolution is a divisor in scaleFactor, so it must be usable before the
    // first layout.
    if (!(referenceResolution_.x >= 1.f) || !(referenceResolution_.y >= 1.f) ||
        !std::isfinite(referenceResolution_.x) || !std::isfinite(referenceResolution_.y)) {
        logError(fmt::format("Canvas on {}: reference resolution {} x {} is not usable; using 750 x 1334",
                             node().path(), referenceResolution_.x, referenceResolution_.y));
        referenceResolution_ = kDesignSize;
    }
    // This distance goes straight into the node's world z in refreshLayout, where a value that is
    // not finite would spread to everything below.
    if (!std::isfinite(planeDistance_)) planeDistance_ = 100.f;
    refreshLayout();
}

void Canvas::onEnable() {
    refreshLayout();
}
void Canvas::update() {
    refreshLayout();
}
void Canvas::lateUpdate() {
    refreshLayout();
}

void Canvas::setRenderCamera(Camera* camera) {
    renderCamera_ = Ref<Camera>(camera);
    // Null clears the camera but leaves the mode alone, so a canvas in Camera mode then falls back
    // to the main camera in eventCamera.
    if (camera) renderMode_ = CanvasRenderMode::Camera;
    // Game code that runs before the next frame (a page's start) reads world positions under this canvas;
    // they must already be in the camera's units, not the pixels of the screen-space layout.
    if (isActiveAndEnabled()) refreshLayout();
}

// The search starts at the parent, so a second canvas on the same node does not count, and
// disabled canvases above are passed over.
bool Canvas::isRootCanvas() const {
    for (const Node* n = node().parent(); n; n = n->parent())
        for (auto* c : n->getComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

// The climb goes on after a match and overwrites root, so the outermost enabled canvas wins, not
// the nearest.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Node* n = node().parent(); n; n = n->parent())
        for (auto* c : n->getComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}

// Climbs from canvas to canvas until one sorts on its own. A plain canvas with order 7 inside an
// overrideSorting canvas with order 3 reports 3; its own 7 is ignored.
int Canvas::effectiveSortingOrder() {
    for (Canvas* c = this;;) {
        if (c->isSortingRoot()) return c->sortingOrder_;
        Node* parent = c->node().parent();
        Canvas* next = parent ? of(*parent) : nullptr;
        if (!next) return c->sortingOrder_;
        c = next;
    }
}

float Canvas::scaleFactor() const {
    Vec2 px = Screen::size();
    // The smaller ratio keeps the whole design visible and leaves spare room on the other axis. A
    // 1125 x 2436 screen with the 750 x 1334 design gives min(1.5, 1.83) = 1.5.
    return std::min(px.x / referenceResolution_.x, px.y / referenceResolution_.y);
}

Camera* Canvas::eventCamera() {
    Canvas* root = rootCanvas();
    // An assigned camera counts even in Overlay mode; the mode matters only when there is none.
    if (Camera* camera = root->renderCamera_.get()) return camera;
    return root->renderMode_ == CanvasRenderMode::Camera ? Camera::main() : nullptr;
}

void Canvas::refreshLayout() {
    if (!isRootCanvas()) return;
    Vec2 px = Screen::size();
    float scale = scaleFactor();
    RectLayout layout = node().hasRect() ? node().rectLayout() : RectLayout{};
    // With both anchors on one point, sizeDelta is the full size of the rect. At 1125 x 2436 and
    // scale 1.5 that is 750 x 1624 units.
    layout.anchorMin = layout.anchorMax = {0.5f, 0.5f};
    layout.pivot = {0.5f, 0.5f};
    layout.sizeDelta = {px.x / scale, px.y / scale};
    node().setRectLayout(layout);
    node().setLocalEulerAngles({0, 0, 0});
    if (Camera* camera = eventCamera()) {
        // The canvas rect spans the camera's view: canvas units to world units by the camera's
        // world height per pixel times the pixels per canvas unit.
        float worldPerCanvasUnit = camera->orthographicSize() * 2.f / px.y * scale;
        Vec3 c = camera->node().worldPosition();
        node().setLocalScale({worldPerCanvasUnit, worldPerCanvasUnit, 1});
        node().setWorldPosition({c.x, c.y, c.z + planeDistance_});
    } else {
        // World units are pixels here. The rect is centred on its node, so placing the node at
        // half the screen puts the lower left corner at 0, 0.
        node().setLocalScale({scale, scale, 1});
        node().setWorldPosition({px.x * 0.5f, px.y * 0.5f, 0});
    }
}

Vec2 Canvas::screenToCanvasPoint(Vec2 screen) {
    Canvas* root = rootCanvas();
    root->refreshLayout();
    return screenToLocalPoint(node(), screen, eventCamera());
}

Vec2 Canvas::canvasPointToScreen(Vec2 local) {
    Canvas* root = rootCanvas();
    root->refreshLayout();
    Vec2 world = node().localToWorld().apply(local);
    return worldToScreenPoint(eventCamera(), {world, node().worldPosition().z});
}

Vec3 Canvas::screenToWorldPoint(Vec2 screen) {
    Canvas* root = rootCanvas();
    root->refreshLayout();
    Camera* camera = eventCamera();
    if (!camera) return {screen, 0};
    // The plane distance is passed as the screen z, which puts the result at the same world z that
    // refreshLayout gives the canvas.
    return camera->screenToWorldPoint({screen, root->planeDistance_});
}

Vec2 Canvas::worldToScreenPoint(Vec3 world) {
    rootCanvas()->refreshLayout();
    return worldToScreenPoint(eventCamera(), world);
}

Vec2 Canvas::screenToLocalPoint(const Node& rect, Vec2 screen, const Camera* camera) {
    // Depth does not change x and y in an orthographic view, so a z of 0 serves for a rect at any
    // distance.
    Vec2 world = camera ? camera->screenToWorldPoint({screen, 0}).xy() : screen;
    return rect.worldToLocal().apply(world);
}

Vec2 Canvas::worldToScreenPoint(const Camera* camera, Vec3 world) {
    return camera ? camera->worldToScreenPoint(world).xy() : world.xy();
}

std::array<Vec3, 4> Canvas::worldCorners(const Node& rect) {
    Rect r = rect.localRect();
    Affine m = rect.localToWorld();
    // The transform is two-dimensional, so all four corners take the node's own z.
    float z = rect.worldPosition().z;
    auto at = [&](float x, float y) { return Vec3{m.apply({x, y}), z}; };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

bool Canvas::rectContainsScreenPoint(const Node& rect, Vec2 screen, const Camera* camera) {
    return rect.localRect().contains(screenToLocalPoint(rect, screen, camera));
}

Rect Canvas::relativeBounds(const Node& space, const Node& target) {
    // The product applies from right to left: target's local space to world, then world to the
    // local space of space.
    Affine toSpace = space.worldToLocal() * target.localToWorld();
    Rect r = target.localRect();
    // All four corners are needed because rotation can make any of them the extreme one. A 2 x 2
    // square turned by 45 degrees needs a box about 2.83 wide.
    Vec2 points[4] = {toSpace.apply({r.x, r.y}), toSpace.apply({r.x + r.width, r.y}),
                      toSpace.apply({r.x, r.y + r.height}), toSpace.apply({r.x + r.width, r.y + r.height})};
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 Canvas::screenPointOf(const Node& node) {
    if (Canvas* canvas = of(node)) {
        Canvas* root = canvas->rootCanvas();
        root->refreshLayout();
        Vec2 centre = node.localToWorld().apply(node.localRect().center());
        return worldToScreenPoint(root->eventCamera(), {centre, 0});
    }
    Camera* camera = Camera::main();
    // Without a main camera a world node reports 0, 0, which is also the real lower left corner of
    // the screen.
    if (!camera) return {0, 0};
    Vec3 world = node.worldPosition();
    if (auto* shape = node.getComponent<HitShape>()) world = {shape->worldCenter(), world.z};
    return camera->worldToScreenPoint(world).xy();
}

Canvas* Canvas::of(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto* c : n->getComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

std::vector<Canvas*> Canvas::sortedCanvases(Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.findComponents<Canvas>())
        if (c->isActiveAndEnabled() && c->isSortingRoot()) canvases.push_back(c);
    // findComponents walks the hierarchy in order, so a stable sort keeps later ones above earlier.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        bool overlayA = a->eventCamera() == nullptr, overlayB = b->eventCamera() == nullptr;
        if (overlayA != overlayB) return overlayB;  // camera canvases first (below)
        // Each entry is a sorting root, so its own order is the one that counts and
        // effectiveSortingOrder is not needed.
        return a->sortingOrder_ < b->sortingOrder_;
    });
    return canvases;
}

namespace {
void collectGraphics(const Node& node, const Canvas* owner, std::vector<Graphic*>& out) {
    if (!node.activeInHierarchy() || node.destroyPending()) return;
    // The owner is exempt, or a canvas with overrideSorting would cut off its own tree at the
    // first step. For a nested one the return comes before its node's graphics are added, so those
    // go to the nested canvas too.
    for (auto* nested : node.getComponents<Canvas>())
        if (nested != owner && nested->enabled() && nested->overrideSorting()) return;
    for (auto* g : node.getComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Node* child : node.children()) collectGraphics(*child, owner, out);
}
}  // namespace

std::vector<Graphic*> Canvas::graphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    collectGraphics(node(), this, out);
    return out;
}

}  // namespace engine
