/*
 * Moves a content node by writing its anchored position, driven by dragging, by the wheel and by a
 * per-frame step for inertia and elastic return. Bounds are measured in the viewport's local
 * space, so a shift found there goes through viewDeltaToParent before it is added to the position.
 * calculateOffset is the shared edge test, used by drag, wheel and step alike. With content set, a
 * step ends in reportIfChanged, which fires the event and stores the position that the next step
 * measures drag speed from.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFieldCodecs.h"

namespace engine {

// Has to stand before reflect() below, which registers a field of this type.
template <>
struct FieldCodec<MovementType> {
    static void read(const nlohmann::json& v, MovementType& out, InstantiateContext& ctx,
                     const std::string& f) {
        static constexpr std::array<std::pair<const char*, MovementType>, 3> names{
            {{"unrestricted", MovementType::Unrestricted},
             {"elastic", MovementType::Elastic},
             {"clamped", MovementType::Clamped}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

void ScrollRect::reflect(Reflect<ScrollRect>& r) {
    r.field("content", &ScrollRect::content_)
        .field("viewport", &ScrollRect::viewport_)
        .field("horizontal", &ScrollRect::horizontal_)
        .field("vertical", &ScrollRect::vertical_)
        .field("movementType", &ScrollRect::movementType_)
        .field("elasticity", &ScrollRect::elasticity_)
        .field("inertia", &ScrollRect::inertia_)
        .field("decelerationRate", &ScrollRect::decelerationRate_)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity_);
}

namespace {
float axisOf(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void setAxis(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
// Eases an overshoot so that it grows ever more slowly towards viewSize, keeping its sign. With a
// view of 100, an overshoot of 100 gives 100 * (1 - 1 / 1.55), about 35.5.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    return (1.f - 1.f / (std::fabs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0.f ? -1.f : 1.f);
}
bool usable(float v) {
    return std::isfinite(v);
}
}  // namespace

void ScrollRect::awake() {
    // An unusable value is replaced by the fallback, not clamped to the nearer bound; both bounds
    // themselves are accepted.
    auto fix = [&](float& value, float fallback, float low, float high, const char* name) {
        if (!usable(value) || value < low || value > high) {
            logError(fmt::format("ScrollRect on {}: {} {} is not usable; using {}", node().path(), name,
                                 value, fallback));
            value = fallback;
        }
    };
    fix(elasticity_, 0.1f, 0.f, 1000.f, "elasticity");
    // A rate above 1 would make the pow in step speed the content up instead of slowing it down.
    fix(decelerationRate_, 0.135f, 0.f, 1.f, "decelerationRate");
    fix(scrollSensitivity_, 40.f, -10000.f, 10000.f, "scrollSensitivity");
}

void ScrollRect::onEnable() {
    timer_.reset(scene());
}

void ScrollRect::onDisable() {
    // A flag left set here would keep step from running inertia and elastic return once the
    // component is enabled again.
    dragging_ = false;
    velocity_ = {0, 0};
}

Node* ScrollRect::viewport() const {
    if (Node* v = viewport_.get()) return v;
    return &node();
}

Rect ScrollRect::viewBounds() const {
    return viewport()->localRect();
}

Rect ScrollRect::contentBounds() const {
    Node* c = content_.get();
    if (!c) return {};
    Rect bounds = Canvas::relativeBounds(*viewport(), *c);
    // Content smaller than the view acts view-sized, so it rests where its pivot says.
    Rect view = viewBounds();
    Vec2 pivot = c->rectLayout().pivot;
    // For a view 100 wide and content 60 wide with pivot x 0.5, the excess is 40, so x moves left
    // by 20 and the width becomes 100.
    if (float excess = view.width - bounds.width; excess > 0.f) {
        bounds.x -= excess * pivot.x;
        bounds.width = view.width;
    }
    if (float excess = view.height - bounds.height; excess > 0.f) {
        bounds.y -= excess * pivot.y;
        bounds.height = view.height;
    }
    return bounds;
}

Vec2 ScrollRect::anchoredPosition() const {
    Node* c = content_.get();
    return c ? c->rectLayout().anchoredPosition : Vec2{0, 0};
}

// A position with a non-finite part is dropped whole. A locked axis keeps its current value, so
// callers can compute both axes without checking the flags.
void ScrollRect::setAnchoredPosition(Vec2 position) {
    Node* c = content_.get();
    if (!c || !usable(position.x) || !usable(position.y)) return;
    Vec2 current = c->rectLayout().anchoredPosition;
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    c->rectLayout().anchoredPosition = position;
}

// Goes through world space, because the viewport and the content's parent may be scaled or rotated
// differently. Without content or a parent the delta comes back unchanged.
Vec2 ScrollRect::viewDeltaToParent(Vec2 delta) const {
    Node* c = content_.get();
    if (!c || !c->parent()) return delta;
    Vec2 world = viewport()->localToWorld().applyVector(delta);
    return c->parent()->worldToLocal().applyVector(world);
}

Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType_ == MovementType::Unrestricted || !content_) return offset;
    Rect view = viewBounds();
    Rect content = contentBounds();
    if (horizontal_) {
        float minOffset = view.x - (content.x + delta.x);
        float maxOffset = (view.x + view.width) - (content.x + content.width + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical_) {
        float minOffset = view.y - (content.y + delta.y);
        float maxOffset = (view.y + view.height) - (content.y + content.height + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// The hidden length before the view, as a share of all hidden length: content 300 long starting at
// -50 under a view of 100 starting at 0 gives 50 / 200 = 0.25.
float ScrollRect::normalizedAxis(int axis) {
    Rect view = viewBounds(), content = contentBounds();
    float viewMin = axis == 0 ? view.x : view.y, contentMin = axis == 0 ? content.x : content.y;
    float viewSize = axis == 0 ? view.width : view.height;
    float contentSize = axis == 0 ? content.width : content.height;
    // Nothing is hidden here, so the division below would be by zero or by rounding noise; the
    // answer is just one end or the other.
    if (contentSize <= viewSize || approximately(contentSize, viewSize, 0.001f))
        return viewMin > contentMin ? 1.f : 0.f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

// The inverse of normalizedAxis: value 0.25 with 200 hidden puts the content's start 50 before the
// view's. The value is not limited to 0..1, so others place the content past its edges.
void ScrollRect::setNormalizedAxis(int axis, float value) {
    if (!content_ || !usable(value)) return;
    Rect view = viewBounds(), content = contentBounds();
    float viewMin = axis == 0 ? view.x : view.y, contentMin = axis == 0 ? content.x : content.y;
    float hidden = (axis == 0 ? content.width - view.width : content.height - view.height);
    float wantedMin = viewMin - value * hidden;
    Vec2 viewDelta{0, 0};
    setAxis(viewDelta, axis, wantedMin - contentMin);
    // Code may place the content on either axis, scrollable by the finger or not.
    Node* c = content_.get();
    c->rectLayout().anchoredPosition = anchoredPosition() + viewDeltaToParent(viewDelta);
    // Leftover inertia would carry the content away from the place just set.
    velocity_ = {0, 0};
}

Vec2 ScrollRect::normalizedPosition() {
    return {normalizedAxis(0), normalizedAxis(1)};
}

void ScrollRect::setNormalizedPosition(Vec2 position) {
    setNormalizedAxis(0, position.x);
    setNormalizedAxis(1, position.y);
}

void ScrollRect::onBeginDrag(PointerEventData& event) {
    if (!content_) return;
    dragging_ = true;
    // From where the finger went down, so the content follows it without losing the threshold.
    pointerStartLocal_ =
        Canvas::screenToLocalPoint(*viewport(), event.pressPosition, event.pressCamera.get());
    // onDrag adds the pointer's whole travel to this start, not one event's step to the last
    // position, so edge corrections do not pile up during a drag.
    contentStartPosition_ = anchoredPosition();
}

void ScrollRect::onDrag(PointerEventData& event) {
    if (!dragging_ || !content_) return;
    Vec2 local = Canvas::screenToLocalPoint(*viewport(), event.position, event.pressCamera.get());
    Vec2 position = contentStartPosition_ + viewDeltaToParent(local - pointerStartLocal_);
    // The bounds show the content where it is now, so the edge test gets the distance from there
    // to the wanted position.
    Vec2 offset = calculateOffset(position - anchoredPosition());
    Vec2 parentOffset = viewDeltaToParent(offset);
    position += parentOffset;
    // The offset has already put the content back at the edge; this gives part of the overshoot
    // back. Pulled 20 past the left edge of a view of 100, without scaling, the content shows
    // about 9.9 past it. Clamped stays at the edge, and Unrestricted had a zero offset from the
    // start.
    if (movementType_ == MovementType::Elastic) {
        Rect view = viewBounds();
        if (offset.x != 0.f)
            position.x -= axisOf(viewDeltaToParent({rubberDelta(offset.x, view.width), 0}), 0);
        if (offset.y != 0.f)
            position.y -= axisOf(viewDeltaToParent({0, rubberDelta(offset.y, view.height)}), 1);
    }
    setAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& event) {
    if (!content_) return;
    Vec2 delta = event.scrollDelta;
    delta.y = -delta.y;  // wheel up shows what lies above
    // With one scrollable axis the stronger wheel direction drives it, so a sideways wheel also
    // moves a vertical list.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = anchoredPosition() + viewDeltaToParent(delta * scrollSensitivity_);
    // Elastic may overshoot here; step pulls it back later.
    if (movementType_ == MovementType::Clamped)
        position += viewDeltaToParent(calculateOffset(position - anchoredPosition()));
    setAnchoredPosition(position);
}

void ScrollRect::lateUpdate() {
    step(timer_.tick(scene()));
}

void ScrollRect::step(float dt) {
    if (!content_) return;
    // An unusable delta stops the motion for this frame, but changes are still reported below.
    if (!usable(dt) || dt < 0.f) dt = 0.f;
    Vec2 offset = calculateOffset({0, 0});
    if (!dragging_ && dt > 0.f && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
        Vec2 position = anchoredPosition();
        Vec2 parentOffset = viewDeltaToParent(offset);
        for (int axis = 0; axis < 2; ++axis) {
            float off = axisOf(parentOffset, axis);
            float speed = axisOf(velocity_, axis);
            float pos = axisOf(position, axis);
            // Each axis picks its own branch, so one can spring back while the other glides. The
            // spring also works with inertia switched off.
            if (movementType_ == MovementType::Elastic && axisOf(offset, axis) != 0.f) {
                pos = smoothDamp(pos, pos + off, speed, elasticity_, dt);
                if (std::fabs(speed) < 1.f) speed = 0.f;
            } else if (inertia_) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135 a speed of 1000 falls to 135 after one second, however many frames that
                // took.
                speed *= std::pow(decelerationRate_, dt);
                // The decay alone would never quite reach zero, so speeds below 1 count as rest.
                if (std::fabs(speed) < 1.f) speed = 0.f;
                pos += speed * dt;
            } else {
                speed = 0.f;
            }
            setAxis(position, axis, pos);
            setAxis(velocity_, axis, speed);
        }
        if (movementType_ == MovementType::Clamped)
            position += viewDeltaToParent(calculateOffset(position - anchoredPosition()));
        setAnchoredPosition(position);
    }
    // Tracks the finger's speed while dragging, so that inertia has a speed to go on with after
    // release. The blend is dt * 10, capped at 1: a frame of 0.02 s takes over a fifth of the new
    // speed, one of 0.1 s or longer all of it. This must run before reportIfChanged overwrites
    // previousPosition_.
    if (dragging_ && inertia_ && dt > 0.f) {
        Vec2 moved = (anchoredPosition() - previousPosition_) * (1.f / dt);
        float t = std::min(dt * 10.f, 1.f);
        velocity_ = {lerp(velocity_.x, moved.x, t), lerp(velocity_.y, moved.y, t)};
    }
    if (!inertia_) velocity_ = {0, 0};
    reportIfChanged();
}

// The reported_ flag makes the first call fire even if everything still equals the zero defaults.
// The new state is stored before the listeners run, so content moved by a listener counts as a
// change in the next step.
void ScrollRect::reportIfChanged() {
    Rect view = viewBounds(), content = contentBounds();
    Vec2 position = anchoredPosition();
    if (reported_ && view == previousViewBounds_ && content == previousContentBounds_ &&
        position == previousPosition_)
        return;
    reported_ = true;
    previousViewBounds_ = view;
    previousContentBounds_ = content;
    previousPosition_ = position;
    onValueChanged_.invoke(normalizedPosition());
}

}  // namespace engine
