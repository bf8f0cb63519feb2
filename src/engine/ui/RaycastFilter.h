#pragma once
// Asked by hit testing for every component on a candidate node and its parents: false lets the
// tap pass on to whatever lies below (an overlay with a hole over the element to tap).
#include "engine/core/Math.h"

namespace engine {

class Camera;

class RaycastFilter {
  public:
    virtual ~RaycastFilter() = default;
    // camera is the canvas's event camera, nullptr for an overlay canvas.
    virtual bool isRaycastLocationValid(Vec2 screenPoint, const Camera* camera) const = 0;
};

}  // namespace engine
