#pragma once
// What makes a world node (a role, a bubble in the market) tappable through the main camera. The
// shape lives in the node's local space in world units, so the node's scale applies.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class HitShape : public Component {
  public:
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset) { offset_ = offset; }
    Vec2 worldCenter() const { return node().localToWorld().apply(offset_); }
    // The world point expressed in the node's local space, then tested against the shape.
    bool containsWorldPoint(Vec2 world) const {
        return containsLocalPoint(node().worldToLocal().apply(world));
    }

  protected:
    virtual bool containsLocalPoint(Vec2 local) const = 0;
    Vec2 offset_{0, 0};
};

}  // namespace engine
