/*
 * Walks the stall keeper to the selling spot and back, with targetPos as the state: zero means
 * idle, and fixedUpdate steps towards any other value. startSaling begins the trip, arrival sets
 * the animator's isSaling flag, and saleFinished clears it and sends the keeper back to startPos,
 * where the node is handed to the pool.
 */
#include "game/market/RoleSalerHandler.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "game/frame/AppObjectPool.h"
#include "game/market/MarketUi.h"

namespace game {

void RoleSalerHandler::startSaling(engine::Vec3 start, engine::Vec3 to) {
    node().setLocalEulerAngles({0, 0, 0});
    targetPos = to;
    startPos = start;
}

void RoleSalerHandler::saleFinished() {
    node().setLocalEulerAngles({0, 180, 0});
    if (auto* animator = getComponent<engine::Animator>()) animator->setBool("isSaling", false);
    targetPos = startPos;
}

bool RoleSalerHandler::saling() const {
    auto* animator = getComponent<engine::Animator>();
    return animator && animator->getBool("isSaling");
}

void RoleSalerHandler::fixedUpdate() {
    if (market_ui::isZero(targetPos)) return;
    if (market_ui::standsOn(node(), targetPos)) {
        // Reaching startPos counts as the end of the walk back, so startSaling needs two different
        // points.
        if (targetPos == startPos) {
            targetPos = {};
            if (AppObjectPool* pool = AppObjectPool::Instance())
                pool->storeObject(&node(), GameAsset::Role12, false);
            return;
        }
        targetPos = {};
        if (auto* animator = getComponent<engine::Animator>()) animator->setBool("isSaling", true);
        return;
    }
    market_ui::stepTowards(node(), targetPos, speed * engine::Engine::current().time().fixedDeltaTime);
}

void RoleSalerHandler::reflect(engine::Reflect<RoleSalerHandler>& r) {
    r.field("speed", &RoleSalerHandler::speed);
}

}  // namespace game
