/*
 * Exposes a method by name that destroys the effect's whole node, not just this component.
 */
#include "game/market/NormalEffect.h"

#include "engine/asset/Reflect.h"

namespace game {

void NormalEffect::animEndDestroy() {
    engine::destroy(&node());
}

void NormalEffect::reflect(engine::Reflect<NormalEffect>& r) {
    r.method("animEndDestroy", &NormalEffect::animEndDestroy);
}

}  // namespace game
