#pragma once
// A reward icon flying in two legs: straight to a first point, then to its target, optionally turning
// faster and faster around the target on the way. Removes itself on arrival.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class FlyEffect : public engine::Component {
  public:
    void startFly(engine::Vec3 firstTargetPos, engine::Vec3 secondTargetPos, float degree, float firstTime,
                  float targetTime, int direction, std::function<void()> flyCompletion);

    void update() override;
    static void reflect(engine::Reflect<FlyEffect>& r);

  private:
    engine::Vec3 firstStartPos{}, firstTargetPos{}, secondTargetPos{}, secondStartPos{};
    float moveFirstTime = 0, moveTargetTime = 0, totalTime = 0, countTime = 0;
    float xfactor = 0, yfactor = 0;
    float degree = 180;
    int direction = 0;
    bool firstLegStarted = false;
    bool secondLegStarted = false;
    std::function<void()> flyCompletion;
};

}  // namespace game
