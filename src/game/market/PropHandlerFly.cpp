// Flying sprites: the harvest flight to the warehouse and the reward flights of the main screen.
#include <fmt/format.h>

#include "engine/asset/Assets.h"
#include "engine/ui/Image.h"
#include "game/frame/Global.h"
#include "game/market/FlyEffect.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "game/market/ZoomBounce.h"
#include "protocol/records/CropType.h"

namespace game {

void PropHandler::playHarvestEffect(engine::Node* fieldTrans, int cropType) {
    if (!fieldTrans || !houseDoorTrans) return;
    engine::Vec3 field = fieldTrans->worldPosition();
    engine::SpritePtr sprite =
        market_ui::sprite(fmt::format("Images/vegetables/{}_2", protocol::cropTypeName(cropType)));
    // The callback runs long after this method has returned, so it holds a reference it can test
    // instead of a raw pointer or this.
    engine::Ref<engine::Node> house = houseTrans;
    // The callback is handed on for the first and the last sprite, with index 0 and 4 here; index
    // 0 is dropped so that the building bounces once per harvest.
    startRoutine(playMultipleRewardFlyEffect(
        {field.x + 0.8f, field.y - 0.5f, 0}, houseDoorTrans->worldPosition(), sprite, 0.2f, 0.05f, 0,
        [house](int index) {
            // The warehouse bounces when the last crop arrives.
            if (index == 0) return;
            engine::Node* building = house.get();
            if (!building) return;
            ZoomBounce* bounce = building->getComponent<ZoomBounce>();
            // The component is added on the first harvest and found again by later ones, so the
            // building does not collect several of them.
            if (!bounce) bounce = building->addComponent<ZoomBounce>();
            bounce->playBounceAnim({0.8f, 0.8f, 0.8f}, {0.9f, 0.9f, 0.9f}, 0.1f, 0.2f);
        },
        20, 0, 0.5f, 2, 0.3f, 5));
}

// Everything is taken by value because the routine goes on after its caller has returned. A count
// of zero or less launches nothing.
engine::Routine PropHandler::playMultipleRewardFlyEffect(engine::Vec3 firstStartPos, engine::Vec3 targetPos,
                                                         engine::SpritePtr sprite, float offsetX,
                                                         float offsetY, float delayTime,
                                                         FlyCompletion flyCompletion, float degree,
                                                         int direction, float initTime, float flyTime,
                                                         float interval, int count) {
    if (delayTime > 0) co_await engine::seconds(delayTime);
    engine::Vec2 p{firstStartPos.x, firstStartPos.y};
    for (int i = 0; i < count; ++i) {
        // The offsets add up, so the sprites fan out before they head for the target. With offsets
        // 0.2 and 0.05 the first stop lies 0.2 left of and 0.05 below the start, the fifth 1.0 and
        // 0.25.
        p = {p.x - offsetX, p.y - offsetY};
        std::function<void()> completion;
        // Sprites in between get an empty function. With a count of 1 the single sprite is both
        // first and last, and its callback gets index 0.
        if (flyCompletion && (i == 0 || i == count - 1))
            completion = [flyCompletion, i] { flyCompletion(i); };
        playSingleRewardFlyEffect(firstStartPos, {p.x, p.y, 0}, targetPos, sprite, degree, direction,
                                  initTime, flyTime, std::move(completion));
        co_await engine::seconds(interval);
    }
}

void PropHandler::playSingleRewardFlyEffect(engine::Vec3 firstStartPos, engine::Vec3 firstTarget,
                                            engine::Vec3 targetPos, const engine::SpritePtr& sprite,
                                            float degree, int direction, float initTime, float flyTime,
                                            std::function<void()> completion) {
    Global* global = Global::instance();
    engine::Node* canvas = global ? global->mainCanvasTrans.get() : nullptr;
    engine::Engine& engine = engine::Engine::current();
    engine::Node* fly = engine.assets().spawn("Prefabs/FlyReward", engine.scene(), canvas);
    if (!fly) {
        // Without a sprite there is no flight to wait for, so the completion runs at once and the
        // caller still gets its signal.
        if (completion) completion();
        return;
    }
    fly->setName("FlyReward");
    fly->setWorldPosition(firstStartPos);
    if (auto* image = fly->getComponent<engine::Image>()) {
        image->setSprite(sprite);
        if (sprite) image->setNativeSize();
    }
    if (auto* effect = fly->getComponent<FlyEffect>())
        effect->startFly(firstTarget, targetPos, degree, initTime, flyTime, direction, std::move(completion));
}

}  // namespace game
