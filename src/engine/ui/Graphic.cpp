/*
 * Works out the colour a graphic is drawn with and whether a tap lands on it. Both walk from the
 * node through its parents: groups fade the alpha or let taps through, masks and filters refuse a
 * point. Neither result is cached, so changes higher up count at the next call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectMask.h"

namespace engine {

void Graphic::awake() {
    // A UI node written without a rect still needs one to be drawn and tapped; keep where it was put.
    if (!node().hasRect() && canvas()) {
        Vec3 position = node().localPosition();
        node().rectLayout();
        node().setLocalPosition(position);
    }
}

void Graphic::setAlpha(float alpha) {
    if (!std::isfinite(alpha)) {
        logError(fmt::format("{} on {}: alpha {} refused", typeName(), node().path(), alpha));
        return;
    }
    color_.a = static_cast<std::uint8_t>(std::lround(clamp01(alpha) * 255.f));
}

Color Graphic::drawColor() const {
    // Adding 127 before dividing by 255 rounds to nearest: 255 x 255 stays 255, so a white tint
    // changes nothing, and 128 x 128 gives 64.
    auto mul = [](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
    };
    Color c{mul(color_.r, tint_.r), mul(color_.g, tint_.g), mul(color_.b, tint_.b), mul(color_.a, tint_.a)};
    c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * CanvasGroup::alphaAt(node())));
    return c;
}

Canvas* Graphic::canvas() const {
    return Canvas::of(node());
}

bool Graphic::raycast(Vec2 screenPoint, const Camera* camera) const {
    if (!node().hasRect()) return false;
    if (!Canvas::rectContainsScreenPoint(node(), screenPoint, camera)) return false;
    if (!CanvasGroup::blocksRaycastsAt(node())) return false;
    if (!RectMask::passes(node(), screenPoint, camera)) return false;
    for (const Node* n = &node(); n; n = n->parent())
        for (auto& component : n->components()) {
            // Filters are tested by their own enabled flag. One refusal anywhere up the chain is
            // enough to lose the tap.
            if (!component->alive() || !component->enabled()) continue;
            if (auto* filter = dynamic_cast<const RaycastFilter*>(component.get());
                filter && !filter->isRaycastLocationValid(screenPoint, camera))
                return false;
        }
    return true;
}

// Gives 0 for a name never set, the same as a stored 0; hasMaterialParameter tells them apart. A
// vector parameter yields its first component.
float Graphic::materialFloat(std::string_view name) const {
    auto it = materialParams_.find(name);
    return it == materialParams_.end() ? 0.f : it->second[0];
}

std::array<float, 4> Graphic::materialVector(std::string_view name) const {
    auto it = materialParams_.find(name);
    return it == materialParams_.end() ? std::array<float, 4>{0, 0, 0, 0} : it->second;
}

bool Graphic::hasMaterialParameter(std::string_view name) const {
    return materialParams_.find(name) != materialParams_.end();
}

}  // namespace engine
