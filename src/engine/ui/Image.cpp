/*
 * Computes the area an image covers, as a rect and as the polygon left visible by its fill. The
 * rect comes first, from the node's layout or, on a world node, from the sprite's native size; the
 * polygon is then cut from it by fill method, origin and amount. Points are in the node's local
 * space. An empty polygon means there is nothing to show.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/GraphicReflect.h"
#include "engine/ui/UiFieldCodecs.h"

namespace engine {

template <>
struct FieldCodec<ImageType> {
    static void read(const nlohmann::json& v, ImageType& out, InstantiateContext& ctx, const std::string& f) {
        static constexpr std::array<std::pair<const char*, ImageType>, 3> names{
            {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

template <>
struct FieldCodec<FillMethod> {
    static void read(const nlohmann::json& v, FillMethod& out, InstantiateContext& ctx,
                     const std::string& f) {
        static constexpr std::array<std::pair<const char*, FillMethod>, 3> names{
            {{"horizontal", FillMethod::Horizontal},
             {"vertical", FillMethod::Vertical},
             {"radial360", FillMethod::Radial360}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

void Image::reflect(Reflect<Image>& r) {
    reflectBase(r);
    r.field("sprite", &Image::sprite_)
        .field("imageType", &Image::type_)  // "type" names the component in a prefab
        .field("fillMethod", &Image::fillMethod_)
        .field("fillOrigin", &Image::fillOrigin_)
        .field("fillClockwise", &Image::fillClockwise_)
        .field("fillAmount", &Image::fillAmount_)
        .field("preserveAspect", &Image::preserveAspect_)
        .field("border", &Image::border_);
}

void Image::awake() {
    // The base runs first because it may give the node the rect that canvas drawing depends on.
    Graphic::awake();
    if (!std::isfinite(fillAmount_)) {
        logError(
            fmt::format("Image on {}: fillAmount {} is not a number; using 1", node().path(), fillAmount_));
        fillAmount_ = 1.f;
    }
    fillAmount_ = clamp01(fillAmount_);
}

// Checks again although awake() and the setter do, because reflection writes the field directly
// and it may be read before awake() has run.
float Image::fillAmount() const {
    return std::isfinite(fillAmount_) ? clamp01(fillAmount_) : 1.f;
}

void Image::setFillAmount(float amount) {
    if (!std::isfinite(amount)) {
        logError(fmt::format("Image on {}: fillAmount {} refused", node().path(), amount));
        return;
    }
    fillAmount_ = clamp01(amount);
}

// Without a sprite there is no size to take, and a world node is sized in drawRect() instead, so
// both are left alone.
void Image::setNativeSize() {
    if (!sprite_ || onWorldNode()) return;
    node().setSize(sprite_->nativeSize);
}

Rect Image::drawRect() const {
    Vec2 native = sprite_ ? sprite_->nativeSize : Vec2{0, 0};
    if (onWorldNode()) {
        // A world node ignores any layout: the sprite is centred on the node's origin and
        // converted to world units.
        Vec2 size = native * kWorldUnitsPerDesignUnit;
        return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    }
    Rect r = node().localRect();
    if (!preserveAspect_ || native.x <= 0.f || native.y <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
    // The smaller ratio fits the whole sprite inside: a 100 x 100 sprite in a 200 x 100 rect gets
    // min(2, 1) = 1 and is drawn 100 x 100, centred, with 50 free on either side.
    float scale = std::min(r.width / native.x, r.height / native.y);
    Vec2 size = native * scale;
    Vec2 c = r.center();
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

std::vector<Vec2> Image::visiblePolygon() const {
    Rect r = drawRect();
    if (r.width <= 0.f || r.height <= 0.f) return {};
    auto corners = [](const Rect& q) {
        return std::vector<Vec2>{
            {q.x, q.y}, {q.x + q.width, q.y}, {q.x + q.width, q.y + q.height}, {q.x, q.y + q.height}};
    };
    if (type_ != ImageType::Filled) return corners(r);
    float amount = fillAmount();
    if (amount <= 0.f) return {};
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            float w = r.width * amount;
            // Origin 1 holds the right edge, any other value the left. At width 200 and amount
            // 0.25, origin 1 shows the 50 units starting at x + 150.
            return corners({fillOrigin_ == 1 ? r.x + r.width - w : r.x, r.y, w, r.height});
        }
        case FillMethod::Vertical: {
            float h = r.height * amount;
            return corners({r.x, fillOrigin_ == 1 ? r.y + r.height - h : r.y, r.width, h});
        }
        case FillMethod::Radial360:
            // A full turn would put the first and last edge points on the same spot, so the plain
            // rect is returned.
            if (amount >= 1.f) return corners(r);
            return radialPolygon(r, amount);
    }
    return corners(r);
}

// The centre comes first, then points along the rect's edge in sweep order. Beyond half a turn the
// shape is no longer convex, so it has to be triangulated as a fan from that first point.
std::vector<Vec2> Image::radialPolygon(const Rect& r, float amount) const {
    constexpr float kPi = 3.14159265358979f;
    Vec2 c = r.center();
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Follows a ray from the centre until it meets the nearer of the vertical and horizontal
    // sides. A direction almost parallel to a pair of sides never reaches them, hence the
    // infinity, which lets the other distance win.
    auto edgePoint = [&](float degrees) {
        float rad = degrees * kPi / 180.f;
        float dx = std::cos(rad), dy = std::sin(rad);
        float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : INFINITY;
        float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : INFINITY;
        float t = std::min(tx, ty);
        return Vec2{c.x + dx * t, c.y + dy * t};
    };
    static constexpr float kOriginAngle[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
    float start = kOriginAngle[std::clamp(fillOrigin_, 0, 3)];
    float sweep = amount * 360.f;
    // Angles grow counterclockwise with y upwards, so a clockwise sweep runs through them
    // backwards.
    float direction = fillClockwise_ ? -1.f : 1.f;
    float cornerAngle = std::atan2(hh, hw) * 180.f / kPi;
    float cornerAngles[4] = {cornerAngle, 180.f - cornerAngle, 180.f + cornerAngle, 360.f - cornerAngle};
    // Corners passed on the way, ordered by how far along the sweep they lie.
    std::vector<float> passed;
    for (float a : cornerAngles) {
        // Adding 720 keeps the value positive, as fmod keeps the sign of its input. In a square
        // filled clockwise from the bottom, the lower left corner at 225 gives (225 + 90) x -1 +
        // 720 = 405, so 45 along the sweep.
        float along = std::fmod((a - start) * direction + 720.f, 360.f);
        // Strict bounds leave out a corner lying exactly on the start or end, which is added
        // separately below.
        if (along > 0.f && along < sweep) passed.push_back(along);
    }
    std::sort(passed.begin(), passed.end());
    std::vector<Vec2> polygon{c, edgePoint(start)};
    // Without the corners the outline would cut straight across them. A quarter of that square
    // gives centre, bottom middle, lower left corner and left middle.
    for (float along : passed) polygon.push_back(edgePoint(start + along * direction));
    polygon.push_back(edgePoint(start + sweep * direction));
    return polygon;
}

}  // namespace engine
