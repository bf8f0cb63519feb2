#pragma once
// The boot component of the start scene: makes the global controller and nothing else.
#include "engine/scene/Component.h"

namespace game {

class GameMain : public engine::Component {
  public:
    void awake() override;
};

}  // namespace game
