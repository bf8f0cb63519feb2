#pragma once
// A scale bounce of any element: grows to a target, comes back, optionally a second time.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class ZoomBounce : public engine::Component {
  public:
    float zoomInTime = 0.1f;
    float zoomOutTime = 0.2f;
    engine::Vec3 targetScale{1, 1, 1};
    engine::Vec3 nexTargetScale{};
    engine::Vec3 initScale{1, 1, 1};
    engine::Vec3 endScale{};

    void playBounceAnim(engine::Vec3 to, engine::Vec3 to2, float zoomIn, float zoomOut);
    bool running() const;

    void start() override;
    void update() override;
    static void reflect(engine::Reflect<ZoomBounce>& r);

  private:
    void calScale(engine::Vec3 to);
    engine::Vec3 scaleVel{}, scaleSecondVel{};
    float countTime = 0;
    float totalTime = 0;
};

}  // namespace game
