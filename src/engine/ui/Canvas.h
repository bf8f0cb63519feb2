#pragma once
// The root of a UI tree. A root canvas lays its own node out over the whole screen: its rect is the
// screen size divided by scaleFactor (the 750 x 1334 design fitted inside the screen), so anchors at
// the rect's edges sit at the screen's edges.
//
// Without a camera ("overlay") the canvas node is placed so that world coordinates of UI nodes are
// screen pixels. With a render camera ("screen space through a camera") the canvas sits in front of
// that camera and maps its rect onto the camera's view: one canvas unit is scaleFactor pixels, which
// is 100 design units per world unit whenever the camera shows the design width.
//
// Nested canvases belong to their parent canvas unless overrideSorting gives them their own place in
// the drawing and hit order.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class Reflect;
class Camera;
class Graphic;

enum class CanvasRenderMode { Overlay = 0, Camera = 1 };

class Canvas : public Component {
  public:
    static constexpr Vec2 kDesignSize{750, 1334};

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool value) { overrideSorting_ = value; }
    CanvasRenderMode renderMode() const { return renderMode_; }
    void setRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    Camera* renderCamera() const { return renderCamera_.get(); }
    void setRenderCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Draws and hit-tests on its own (a root canvas, or a nested one with overrideSorting).
    bool isSortingRoot() const { return isRootCanvas() || overrideSorting_; }
    // The sorting order that counts for drawing and input (inherited by plain nested canvases).
    int effectiveSortingOrder();

    // min(W / 750, H / 1334) on a W x H pixel screen.
    float scaleFactor() const;
    // The camera screen points go through: the render camera, the main camera for a camera canvas
    // without one, or nullptr for an overlay canvas.
    Camera* eventCamera();

    // Places a root canvas over the screen. Cheap and idempotent: runs every frame and before every
    // conversion so a screen or camera change is seen at once.
    void refreshLayout();

    // Points in the canvas node's local space (its rect is centred on the origin).
    Vec2 screenToCanvasPoint(Vec2 screen);
    Vec2 canvasPointToScreen(Vec2 local);
    // World point on the canvas plane under a screen point.
    Vec3 screenToWorldPoint(Vec2 screen);
    Vec2 worldToScreenPoint(Vec3 world);

    // With camera = nullptr world coordinates are screen pixels (overlay canvases).
    static Vec2 screenToLocalPoint(const Node& rect, Vec2 screen, const Camera* camera);
    static Vec2 worldToScreenPoint(const Camera* camera, Vec3 world);
    // The rect's corners in world space: lower left, upper left, upper right, lower right.
    static std::array<Vec3, 4> worldCorners(const Node& rect);
    // Whether the screen point falls inside the node's rect as the camera sees it.
    static bool rectContainsScreenPoint(const Node& rect, Vec2 screen, const Camera* camera);
    // Bounding box of target's rect in the local space of `space` (e.g. a child relative to a mask).
    static Rect relativeBounds(const Node& space, const Node& target);
    // The centre of a node on screen: the middle of its rect for UI nodes, its world position (or the
    // centre of its hit shape) through the main camera for world nodes. For tests that tap things.
    static Vec2 screenPointOf(const Node& node);
    // The canvas a node is drawn by (nearest enabled canvas up the chain), or nullptr for world nodes.
    static Canvas* of(const Node& node);

    // Sorting-root canvases that are active, bottom first: camera canvases below overlay canvases,
    // then by sorting order, then later in the hierarchy above earlier.
    static std::vector<Canvas*> sortedCanvases(Scene& scene);
    // Graphics this canvas draws, bottom first (parents below children, earlier siblings below later
    // ones); nested canvases with their own sorting are left out.
    std::vector<Graphic*> graphicsInDrawOrder() const;

    void awake() override;
    void onEnable() override;
    void update() override;
    void lateUpdate() override;
    static void reflect(Reflect<Canvas>& r);

  private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasRenderMode renderMode_ = CanvasRenderMode::Overlay;
    Ref<Camera> renderCamera_;
    float planeDistance_ = 100.f;
    Vec2 referenceResolution_ = kDesignSize;
};

}  // namespace engine
