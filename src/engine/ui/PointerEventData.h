#pragma once
// One pointer (the finger, or the mouse playing it) as handlers see it during an event.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;
class Camera;

struct PointerEventData {
    Vec2 position;       // screen pixels, origin lower left
    Vec2 pressPosition;  // where the pointer went down
    Vec2 delta;          // movement since the previous event
    Vec2 scrollDelta;    // wheel steps (scroll events only)
    bool dragging = false;
    // The node the press landed on and the node under the pointer now (empty over nothing).
    Ref<Node> pressTarget;
    Ref<Node> currentTarget;
    // The camera the hit went through: the canvas's event camera, the main camera for world nodes,
    // empty for overlay canvases.
    Ref<Camera> pressCamera;
    Ref<Camera> currentCamera;
    // Set for pointer-up: the release is over the pressed node or one of its children.
    bool releasedOverPress = false;
};

}  // namespace engine
