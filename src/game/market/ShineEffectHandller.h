#pragma once
// The planting shine: plays its sound and removes itself when its animation ends.
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class ShineEffectHandller : public engine::Component {
  public:
    void effectPlayEnd();
    void start() override;
    static void reflect(engine::Reflect<ShineEffectHandller>& r);
};

}  // namespace game
