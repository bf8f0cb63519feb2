/*
 * Plays a sound when the component starts and destroys its own node in effectPlayEnd, which is
 * registered by name so the animation can call it.
 */
#include "game/market/ShineEffectHandller.h"

#include "engine/asset/Reflect.h"
#include "game/frame/Global.h"

namespace game {

void ShineEffectHandller::start() {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::field);
}

void ShineEffectHandller::effectPlayEnd() {
    engine::destroy(&node());
}

void ShineEffectHandller::reflect(engine::Reflect<ShineEffectHandller>& r) {
    r.method("effectPlayEnd", &ShineEffectHandller::effectPlayEnd);
}

}  // namespace game
