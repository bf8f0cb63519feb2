#pragma once
// A scroll area: a content rect moved inside a viewport rect by dragging, with inertia after the
// finger lifts and an elastic (or hard) stop at the content's edges. onValueChanged reports the
// normalised position (x 0 at the left to 1 at the right, y 0 at the bottom to 1 at the top) in the
// frame the content moved or changed size.
#include "engine/scene/Component.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/FrameTimer.h"
#include "engine/ui/ScrollHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

template <class T>
class Reflect;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
  public:
    Node* content() const { return content_.get(); }
    void setContent(Node* content) { content_ = Ref<Node>(content); }
    // The viewport, or the scroll area's own node when none is set.
    Node* viewport() const;
    void setViewport(Node* viewport) { viewport_ = Ref<Node>(viewport); }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void setVertical(bool value) { vertical_ = value; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType type) { movementType_ = type; }
    bool inertia() const { return inertia_; }
    void setInertia(bool value) { inertia_ = value; }
    float decelerationRate() const { return decelerationRate_; }
    float elasticity() const { return elasticity_; }

    UiEvent<Vec2>& onValueChanged() { return onValueChanged_; }

    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 position);
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 velocity) { velocity_ = velocity; }
    void stopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    // Content and viewport bounds in the viewport's local space (content smaller than the viewport
    // counts as viewport-sized, placed by its pivot).
    Rect viewBounds() const;
    Rect contentBounds() const;

    void onBeginDrag(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    void onEndDrag(PointerEventData& event) override;
    void onScroll(PointerEventData& event) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    // One frame of inertia and elastic return; lateUpdate calls it with the frame's delta.
    void step(float deltaTime);
    static void reflect(Reflect<ScrollRect>& r);

  private:
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 position);
    Vec2 viewDeltaToParent(Vec2 delta) const;
    Vec2 calculateOffset(Vec2 delta) const;
    float normalizedAxis(int axis);
    void setNormalizedAxis(int axis, float value);
    void reportIfChanged();

    Ref<Node> content_;
    Ref<Node> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 40.f;
    UiEvent<Vec2> onValueChanged_;

    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    Vec2 pointerStartLocal_{0, 0};
    Vec2 contentStartPosition_{0, 0};
    Vec2 previousPosition_{0, 0};
    Rect previousViewBounds_{};
    Rect previousContentBounds_{};
    bool reported_ = false;
    FrameTimer timer_;
};

}  // namespace engine
