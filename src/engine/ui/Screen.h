#pragma once
// The size of the screen in pixels, as the running backend reports it. Canvases scale to it and
// cameras project onto it; the engine sets it at start-up and whenever the window changes.
#include "engine/core/Math.h"

namespace engine {

class Screen {
  public:
    static Vec2 size();
    static float width() { return size().x; }
    static float height() { return size().y; }
    // Sizes that are not finite and positive are refused with a log line (the old size stays).
    static bool setSize(Vec2 pixels);
};

}  // namespace engine
