#include "engine/ui/BoxHit.h"

#include "engine/asset/Reflect.h"

namespace engine {

void BoxHit::reflect(Reflect<BoxHit>& r) {
    r.field("size", &BoxHit::size_).field("offset", static_cast<Vec2 BoxHit::*>(&BoxHit::offset_));
}

bool BoxHit::containsLocalPoint(Vec2 local) const {
    Vec2 d = local - offset_;
    // NaN sizes compare false everywhere, so a broken shape is simply never hit.
    return std::fabs(d.x) <= size_.x * 0.5f && std::fabs(d.y) <= size_.y * 0.5f;
}

}  // namespace engine
