#pragma once
// A plain one-shot effect that removes itself when its animation ends.
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class NormalEffect : public engine::Component {
  public:
    void animEndDestroy();
    static void reflect(engine::Reflect<NormalEffect>& r);
};

}  // namespace game
