#pragma once
// Frame delta for components that animate by themselves (scrolling inertia, animators). The engine
// sets the routine clock to game time every frame, so the time since a component's previous tick is
// its frame delta; tests drive the same clock the way the engine loop does.
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

class FrameTimer {
  public:
    void reset(double now) {
        last_ = now;
        started_ = true;
    }
    void reset(Scene& scene) { reset(scene.routines().now()); }
    // Seconds since the previous tick (0 on the first one, never negative or NaN).
    float tick(double now) {
        if (!started_) {
            reset(now);
            return 0.f;
        }
        double delta = now - last_;
        last_ = now;
        return std::isfinite(delta) && delta > 0 ? static_cast<float>(delta) : 0.f;
    }
    float tick(Scene& scene) { return tick(scene.routines().now()); }

  private:
    double last_ = 0;
    bool started_ = false;
};

}  // namespace engine
