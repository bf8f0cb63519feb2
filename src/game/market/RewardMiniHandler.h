#pragma once
// The popup with a gained amount over a balance: grows in, stays half a second, goes back to the pool.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/RewardType.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
}  // namespace engine

namespace game {

class RewardMiniHandler : public engine::Component {
  public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> infoLabel;
    float time = 0.5f;

    void refreshData(protocol::RewardType type, float diffValue);
    engine::Vec3 scaleVelocity() const { return scaleVel; }

    void update() override;
    static void reflect(engine::Reflect<RewardMiniHandler>& r);

  private:
    engine::Routine poolLater();
    engine::Vec3 scaleVel{};
};

}  // namespace game
