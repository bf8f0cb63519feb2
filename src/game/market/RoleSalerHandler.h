#pragma once
// The stall keeper who works the cashier during automatic service: walks from the exit to the keeper's
// spot, sells there, and walks back to be pooled.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class RoleSalerHandler : public engine::Component {
  public:
    float speed = 0.3f;
    engine::Vec3 targetPos{};
    engine::Vec3 startPos{};

    void startSaling(engine::Vec3 start, engine::Vec3 to);
    void saleFinished();
    bool saling() const;

    void fixedUpdate() override;
    static void reflect(engine::Reflect<RoleSalerHandler>& r);
};

}  // namespace game
