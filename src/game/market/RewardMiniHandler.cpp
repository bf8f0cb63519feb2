/*
 * Shows a small reward badge that grows from a tenth of its size to full size and then goes back
 * to the object pool. refreshData fills in picture and text and sets scaleVel, which is both the
 * growth speed and the sign that update has work to do. At full size update clears it and starts
 * poolLater, which stores the node after a short pause. Each reuse therefore has to begin with
 * refreshData.
 */
#include "game/market/RewardMiniHandler.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/AppObjectPool.h"
#include "game/market/MarketUi.h"

namespace game {

void RewardMiniHandler::refreshData(protocol::RewardType type, float diffValue) {
    std::string picture;
    std::string text;
    switch (type) {
        case protocol::RewardType::money:
            picture = "Images/cash_1";
            // The cast cuts off the fraction, so 12.9 is shown as +12, while the two yuan amounts
            // keep two decimals.
            text = fmt::format("+{}", static_cast<int>(diffValue));
            break;
        case protocol::RewardType::redpacket:
            picture = "Images/red_packet";
            text = fmt::format("+{:.2f}元", diffValue);
            break;
        case protocol::RewardType::yuanbao:
            picture = "Images/yuanbao_2";
            text = fmt::format("+{:.2f}元", diffValue);
            break;
        case protocol::RewardType::satisfication:
            picture = "Images/emoji_atlas_3";
            text = fmt::format("+{}", static_cast<int>(diffValue));
            break;
        default:
            break;
    }
    // An unknown type clears picture and text, so a reused badge does not show its previous
    // reward.
    if (engine::Image* image = icon.get())
        image->setSprite(picture.empty() ? nullptr : market_ui::sprite(picture));
    if (engine::Label* label = infoLabel.get()) label->setText(text);
    engine::RectLayout& rect = node().rectLayout();
    rect.pivot = {0.5f, 0};
    rect.anchoredPosition = {0, 10};
    node().setLocalScale({0.1f, 0.1f, 1});
    // The scale has 0.9 to go: a time of 0.3 gives 3 per second. A time of zero or less would
    // break the division, so the growth then takes one second.
    const float rate = time > 0 ? 0.9f / time : 0.9f;
    scaleVel = {rate, rate, 1};
}

void RewardMiniHandler::update() {
    if (market_ui::isZero(scaleVel)) return;
    const float dt = engine::Engine::current().time().deltaTime;
    engine::Vec3 s = node().localScale();
    s = {s.x + dt * scaleVel.x, s.y + dt * scaleVel.y, s.z + dt * scaleVel.z};
    // Testing x is enough because x and y grow alike. Setting the scale to 1 removes the overshoot
    // and the growth in z.
    if (s.x > 1) {
        node().setLocalScale({1, 1, 1});
        // Cleared so that later frames return early and do not start a second poolLater.
        scaleVel = {};
        startRoutine(poolLater());
        return;
    }
    node().setLocalScale(s);
}

engine::Routine RewardMiniHandler::poolLater() {
    co_await engine::seconds(0.5f);
    if (AppObjectPool* pool = AppObjectPool::Instance())
        pool->storeObject(&node(), GameAsset::RewardMini, false);
}

void RewardMiniHandler::reflect(engine::Reflect<RewardMiniHandler>& r) {
    r.field("icon", &RewardMiniHandler::icon)
        .field("infoLabel", &RewardMiniHandler::infoLabel)
        .field("time", &RewardMiniHandler::time);
}

}  // namespace game
