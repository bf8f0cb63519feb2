/*
 * Tests screen points against clipping rects: a point passes only if it lies inside every enabled
 * mask from the node up to the root, so nested masks narrow each other.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/Canvas.h"

namespace engine {

bool RectMask::contains(Vec2 screenPoint, const Camera* camera) const {
    return Canvas::rectContainsScreenPoint(node(), screenPoint, camera);
}

bool RectMask::passes(const Node& node, Vec2 screenPoint, const Camera* camera) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto* mask : n->getComponents<RectMask>())
            if (mask->enabled() && !mask->contains(screenPoint, camera)) return false;
    return true;
}

}  // namespace engine
