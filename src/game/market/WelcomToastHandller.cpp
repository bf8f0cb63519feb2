/*
 * Slides a banner in from beyond the right edge at constant speed and destroys it on arrival.
 * startFly works out the start, the target and the velocity, then moves the node under the main
 * container if there is one; fixedUpdate does the motion, and a zero moveVel means nothing is
 * sliding.
 */
#include "game/market/WelcomToastHandller.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"

namespace game {

void WelcomToastHandller::startFly(float offsetY) {
    const float w = node().rectSize().x;
    Global* global = Global::instance();
    engine::Node* canvas = global ? global->mainCanvasTrans.get() : nullptr;
    const float c = canvas ? canvas->rectSize().x : engine::Canvas::kDesignSize.x;
    engine::Vec3 local = node().localPosition();
    targetPos = {local.x, local.y + offsetY, 0};
    // With a canvas 1000 wide, a banner 200 wide, local.x 0 and moveTime 3, the slide starts at x
    // 1200 and runs at -400 per second.
    const engine::Vec3 start{c + w + local.x, local.y + offsetY, 0};
    node().setLocalPosition(start);
    moveVel = {moveTime > 0 ? (targetPos.x - start.x) / moveTime : 0, 0, 0};
    countTime = 0;
    if (global && global->mainContainerTrans) {
        // Keep the slide in the same local units once it hangs under the main container.
        engine::Vec3 beforeWorld = node().worldPosition();
        // Worked out before setParent, while targetPos still refers to the old parent; parentLocal
        // then turns it into the new parent's units.
        engine::Vec3 targetWorld =
            node().parent() ? engine::Vec3(node().parent()->localToWorld().apply(targetPos.xy()), 0)
                            : targetPos;
        node().setParent(global->mainContainerTrans.get(), true);
        engine::Vec3 newLocal = node().localPosition();
        targetPos = market_ui::parentLocal(node(), targetWorld);
        (void)beforeWorld;
        moveVel = {moveTime > 0 ? (targetPos.x - newLocal.x) / moveTime : 0, 0, 0};
    }
}

void WelcomToastHandller::fixedUpdate() {
    if (market_ui::isZero(moveVel)) return;
    const float step = engine::Engine::current().time().fixedDeltaTime;
    countTime += step;
    engine::Vec3 p = node().localPosition();
    node().setLocalPosition({p.x + step * moveVel.x, p.y + step * moveVel.y, p.z});
    if (countTime < moveTime) return;
    node().setLocalPosition(targetPos);
    moveVel = {};
    engine::destroy(&node());
}

void WelcomToastHandller::reflect(engine::Reflect<WelcomToastHandller>& r) {
    r.field("moveTime", &WelcomToastHandller::moveTime);
}

}  // namespace game
