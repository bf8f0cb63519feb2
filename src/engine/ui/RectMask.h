#pragma once
// Clips its subtree to its own rect: children are drawn only inside it and cannot be tapped outside
// it (rows of a scrolled list that lie outside the viewport).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

class RectMask : public Component {
  public:
    bool contains(Vec2 screenPoint, const Camera* camera) const;
    // False when an enabled mask on the node or a parent hides the screen point.
    static bool passes(const Node& node, Vec2 screenPoint, const Camera* camera);
};

}  // namespace engine
