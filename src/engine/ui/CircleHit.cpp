/*
 * Accepts a local point when its distance from the offset is at most the radius, edge included.
 */
#include "engine/ui/CircleHit.h"

#include "engine/asset/Reflect.h"

namespace engine {

void CircleHit::reflect(Reflect<CircleHit>& r) {
    r.field("radius", &CircleHit::radius_)
        .field("offset", static_cast<Vec2 CircleHit::*>(&CircleHit::offset_));
}

bool CircleHit::containsLocalPoint(Vec2 local) const {
    return (local - offset_).length() <= radius_;
}

}  // namespace engine
