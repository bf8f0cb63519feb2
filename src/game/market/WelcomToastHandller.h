#pragma once
// The arrival banner of a called customer: slides in from the right edge, then goes.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class WelcomToastHandller : public engine::Component {
  public:
    float moveTime = 3;

    void startFly(float offsetY);

    void fixedUpdate() override;
    static void reflect(engine::Reflect<WelcomToastHandller>& r);

  private:
    engine::Vec3 targetPos{};
    engine::Vec3 moveVel{};
    float countTime = 0;
};

}  // namespace game
