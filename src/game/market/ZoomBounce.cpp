/*
 * Scales a node in two legs at constant rates, first from initScale to the target, then back to
 * initScale or on to endScale if that is set, and finishes at scale one. playBounceAnim or start
 * sets it going through calScale, and update advances it by frame time. A nonzero scaleVel marks a
 * bounce as running.
 */
#include "game/market/ZoomBounce.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "game/market/MarketUi.h"

namespace game {

namespace {
engine::Vec3 divided(engine::Vec3 v, float by) {
    return by > 0 ? engine::Vec3{v.x / by, v.y / by, v.z / by} : engine::Vec3{};
}
}  // namespace

void ZoomBounce::start() {
    // Skipped when playBounceAnim has already begun a bounce, which would otherwise restart here.
    if (!market_ui::isZero(targetScale) && market_ui::isZero(scaleVel)) calScale(targetScale);
}

bool ZoomBounce::running() const {
    return !market_ui::isZero(scaleVel);
}

void ZoomBounce::calScale(engine::Vec3 to) {
    node().setLocalScale(initScale);
    // The first leg lasts zoomOutTime: from 1 to 1.2 in 0.2 seconds is a rate of 1 per second, and
    // the way back in 0.1 seconds is -2.
    scaleVel = divided(to - initScale, zoomOutTime);
    scaleSecondVel = market_ui::isZero(endScale) ? divided(initScale - to, zoomInTime)
                                                 : divided(endScale - to, zoomInTime);
    totalTime = zoomInTime + zoomOutTime;
    countTime = 0;
}

void ZoomBounce::update() {
    if (market_ui::isZero(scaleVel)) return;
    const float dt = engine::Engine::current().time().deltaTime;
    countTime += dt;
    engine::Vec3 rate = countTime <= zoomOutTime ? scaleVel : scaleSecondVel;
    node().setLocalScale(node().localScale() + rate * dt);
    if (countTime < totalTime) return;
    countTime = 0;
    node().setLocalScale({1, 1, 1});
    scaleVel = {};
    if (!market_ui::isZero(nexTargetScale)) {
        targetScale = nexTargetScale;
        // Cleared before the second bounce starts, so that one is not followed by a third.
        nexTargetScale = {};
        zoomInTime = 0.1f;
        zoomOutTime = 0.2f;
        calScale(targetScale);
    }
}

void ZoomBounce::playBounceAnim(engine::Vec3 to, engine::Vec3 to2, float zoomIn, float zoomOut) {
    targetScale = to;
    nexTargetScale = to2;
    zoomInTime = zoomIn;
    zoomOutTime = zoomOut;
    calScale(to);
}

void ZoomBounce::reflect(engine::Reflect<ZoomBounce>& r) {
    r.field("zoomInTime", &ZoomBounce::zoomInTime)
        .field("zoomOutTime", &ZoomBounce::zoomOutTime)
        .field("targetScale", &ZoomBounce::targetScale)
        .field("nexTargetScale", &ZoomBounce::nexTargetScale)
        .field("initScale", &ZoomBounce::initScale)
        .field("endScale", &ZoomBounce::endScale);
}

}  // namespace game
