/*
 * Moves a node along a two-leg flight, a step per frame, and destroys it on arrival. startFly only
 * stores the route, the times and the callback; update adds up frame time and picks the leg from
 * it. Each leg sets its speed once, on its first frame, and then steps on from wherever the node
 * is. The elapsed time and leg flags are not reset by startFly, so one component serves one
 * flight.
 */
#include "game/market/FlyEffect.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"

namespace game {

void FlyEffect::startFly(engine::Vec3 firstTarget, engine::Vec3 secondTarget, float turnDegree,
                         float firstTime, float targetTime, int flyDirection,
                         std::function<void()> completion) {
    firstTargetPos = firstTarget;
    secondTargetPos = secondTarget;
    moveFirstTime = firstTime;
    moveTargetTime = targetTime;
    totalTime = firstTime + targetTime;
    direction = flyDirection;
    degree = turnDegree;
    flyCompletion = std::move(completion);
}

void FlyEffect::update() {
    // A zero second target means that no flight is set, both before startFly and after arrival.
    if (market_ui::isZero(secondTargetPos)) return;
    const float dt = engine::Engine::current().time().deltaTime;
    countTime += dt;
    engine::Vec3 here = node().worldPosition();
    if (countTime - moveFirstTime <= 0) {
        // A flag, not a zero start point, marks the leg as begun: a flight from the origin would
        // otherwise re-aim every frame and never arrive.
        if (!firstLegStarted) {
            firstLegStarted = true;
            firstStartPos = here;
            // Speed is distance over time, so 3 units in 0.5 seconds give 6 per second. A leg
            // without duration gets speed 0 instead of a division by zero.
            xfactor = moveFirstTime > 0 ? (firstTargetPos.x - here.x) / moveFirstTime : 0;
            yfactor = moveFirstTime > 0 ? (firstTargetPos.y - here.y) / moveFirstTime : 0;
        }
        node().setWorldPosition({here.x + dt * xfactor, here.y + dt * yfactor, here.z});
    } else {
        if (!secondLegStarted) {
            secondLegStarted = true;
            secondStartPos = here;
            xfactor = moveTargetTime > 0 ? (secondTargetPos.x - here.x) / moveTargetTime : 0;
            yfactor = moveTargetTime > 0 ? (secondTargetPos.y - here.y) / moveTargetTime : 0;
        }
        engine::Vec3 moved{here.x + dt * xfactor, here.y + dt * yfactor, here.z};
        if (degree > 0) {
            // The turn speeds up along the leg.
            const float angle = dt * ((countTime - moveFirstTime) * degree);
            const float radians = angle * 3.14159265f / 180.f;
            const float c = std::cos(radians), s = std::sin(radians);
            engine::Vec3 rel = moved - secondTargetPos;
            engine::Vec3 euler = node().localEulerAngles();
            // A positive direction circles the target in the x-z plane, any other in the x-y
            // plane; the icon's own rotation follows.
            if (direction > 0) {
                moved = secondTargetPos + engine::Vec3{rel.x * c + rel.z * s, rel.y, -rel.x * s + rel.z * c};
                euler.y += angle;
            } else {
                moved = secondTargetPos + engine::Vec3{rel.x * c + rel.y * s, -rel.x * s + rel.y * c, rel.z};
                euler.z -= angle;
            }
            node().setLocalEulerAngles(euler);
        }
        node().setWorldPosition(moved);
    }
    if (countTime < totalTime) return;
    if (direction <= 0)
        if (Global* global = Global::instance()) global->playAudio(GameAudioType::harvest);
    // Frame steps rarely end exactly on the target, so the node is set there.
    node().setWorldPosition(secondTargetPos);
    secondTargetPos = {};
    // Moved to a local, because the callback runs after this component's node has been given up
    // for destruction.
    std::function<void()> completion = std::move(flyCompletion);
    flyCompletion = nullptr;
    engine::destroy(&node());
    if (completion) completion();
}

void FlyEffect::reflect(engine::Reflect<FlyEffect>& r) {
    r.field("degree", &FlyEffect::degree);
}

}  // namespace game
