#pragma once
// On the world camera: widens the view on screens narrower than the design so that the whole market,
// 7.5 world units across, stays visible. Taller screens simply show more sky and street.
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

class CameraManager : public engine::Component {
  public:
    static constexpr float desWidth = 7.5f;
    static constexpr float desHeight = 13.34f;

    void start() override;
    static void reflect(engine::Reflect<CameraManager>& r);
};

}  // namespace game
