/*
 * Shows the crop on one field and runs its ripening countdown. refreshGrownStatu takes a field
 * record and sets ripeTime and remainTime, both in seconds; update counts down while the bar is
 * visible and reports the field as Riped to the PropHandler at zero. askAgainLater starts a
 * shorter countdown if that report is refused. The share already grown, (ripeTime - remainTime) /
 * ripeTime, drives both the bar and the size of the plants.
 */
#include "game/market/GrownHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/market/MarketUi.h"
#include "game/market/PropHandler.h"
#include "protocol/records/CropType.h"

namespace game {

namespace {
// Null for an index outside the configuration. The pointer is borrowed from the configured list,
// so use it at once and do not keep it.
const protocol::Crop* cropOf(int cropIndex) {
    const auto& crops = Global::gameConfig.crop;
    if (cropIndex < 0 || static_cast<std::size_t>(cropIndex) >= crops.size()) return nullptr;
    return crops[static_cast<std::size_t>(cropIndex)].get();
}
}  // namespace

void GrownHandler::showGrowth(float share) {
    // The plants grow with the countdown, from seedlings to their full size when ripe, so a growing
    // field never looks like a ripe one.
    constexpr float kSeedling = 0.45f;
    // Half grown gives 0.45 + 0.55 * 0.5 = 0.725 of full size. Shares outside 0 to 1 are clamped.
    const float scale = kSeedling + (1.f - kSeedling) * std::clamp(share, 0.f, 1.f);
    for (auto& icon : cropIcons)
        if (engine::Image* image = icon.get()) image->node().setLocalScale({scale, scale, 1});
}

// The bar's active flag doubles as the switch of the countdown: update does nothing while it is
// off.
bool GrownHandler::barShown() const {
    engine::Node* bar = progressBg.get();
    return bar && bar->activeSelf();
}

void GrownHandler::refreshGrownStatu(const protocol::FieldStatuPtr& statu, PropHandler* handler) {
    if (!statu) return;
    // Set before the early return below, so a redraw of the same state still brings in the current
    // handler.
    propHandler = handler;
    // A redraw of the same state keeps the countdown running.
    if (fieldStatu && fieldStatu->index == statu->index && fieldStatu->status == statu->status &&
        fieldStatu->crop_index == statu->crop_index)
        return;
    // A copy is kept, so a caller's record that is later changed in place still differs from it in
    // the test above.
    fieldStatu = statu->clone();
    std::string picture = fmt::format("Images/vegetables/{}_1", protocol::cropTypeName(statu->crop_index));
    for (auto& icon : cropIcons) market_ui::setSprite(icon.get(), picture, true);

    switch (statu->status) {
        case protocol::PlantStatu::Growing: {
            const protocol::Crop* crop = cropOf(statu->crop_index);
            // The configuration counts in minutes: a ripe_time of 5 becomes 300 seconds. An
            // unknown crop gets 0 and shows as fully grown.
            ripeTime = crop ? static_cast<float>(crop->ripe_time) * 60.f : 0.f;
            const protocol::UserModelPtr& user = Global::userModel;
            const std::int64_t now = user && user->gameInfos ? user->gameInfos->time : 0;
            const std::int64_t elapsed = now - statu->plant_time;
            if (elapsed >= 0) {
                // Clock and planting time are in milliseconds: 90000 elapsed of a 300 second crop
                // leaves 210 seconds.
                remainTime = ripeTime - static_cast<float>(elapsed) / 1000.f;
            } else if (user && user->first_login) {
                // The tutorial's crop ripens after one second.
                ripeTime = remainTime = 1;
            } else {
                // A planting time ahead of the known clock counts as planted just now.
                remainTime = ripeTime;
            }
            market_ui::setActive(progressBg, remainTime > 0);
            showGrowth(remainTime > 0 && ripeTime > 0 ? (ripeTime - remainTime) / ripeTime : 1.f);
            if (auto* bar = progress.get())
                bar->setFillAmount(ripeTime > 0 ? std::clamp((ripeTime - remainTime) / ripeTime, 0.f, 1.f)
                                                : 1.f);
            if (auto* label = ratioLabel.get())
                label->setText(GameUtil::getMSTime(std::max(remainTime, 0.f)));
            break;
        }
        case protocol::PlantStatu::Riped:
        case protocol::PlantStatu::RipedBird:
            market_ui::setActive(progressBg, false);
            showGrowth(1.f);
            break;
        case protocol::PlantStatu::Harvest:
        default:
            // The record is dropped before the node returns to the pool; otherwise its next use
            // with the same field, status and crop would be taken for a redraw and skipped.
            fieldStatu.reset();
            if (AppObjectPool* pool = AppObjectPool::Instance())
                pool->storeObject(&node(), GameAsset::GrownCrops, false);
            break;
    }
}

void GrownHandler::askAgainLater() {
    if (!fieldStatu || fieldStatu->status != protocol::PlantStatu::Growing) return;
    // The server's clock is the judge: a refused ripe report counts down a little more and asks again.
    remainTime = std::max(kRetrySeconds, ripeTime / 10);
    // update hid the bar at zero and would not count again without it.
    market_ui::setActive(progressBg, true);
    if (auto* label = ratioLabel.get()) label->setText(GameUtil::getMSTime(remainTime));
}

void GrownHandler::update() {
    if (!barShown() || remainTime <= 0) return;
    remainTime = std::max(0.f, remainTime - engine::Engine::current().time().deltaTime);
    const float share = ripeTime > 0 ? (ripeTime - remainTime) / ripeTime : 1.f;
    if (auto* bar = progress.get()) bar->setFillAmount(share);
    showGrowth(share);
    if (auto* label = ratioLabel.get()) label->setText(GameUtil::getMSTime(remainTime));
    if (remainTime > 0) return;
    // Hidden before the report, so that a bar shown again by askAgainLater during that call stays
    // visible.
    market_ui::setActive(progressBg, false);
    if (auto* bar = progress.get()) bar->setFillAmount(0);
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::normal);
    const protocol::UserModelPtr& user = Global::userModel;
    // The player's own field record is handed over, not the copy kept here. The index is checked
    // because the field list may have changed since the copy was made.
    if (PropHandler* handler = propHandler.get(); handler && fieldStatu && user && user->gameInfos) {
        const auto& fields = user->gameInfos->field;
        if (fieldStatu->index >= 0 && static_cast<std::size_t>(fieldStatu->index) < fields.size())
            handler->updateFieldStatu(fields[static_cast<std::size_t>(fieldStatu->index)],
                                      protocol::PlantStatu::Riped, {});
    }
    if (user && user->first_login) MarketHooks::instance().guide("riped");
}

void GrownHandler::reflect(engine::Reflect<GrownHandler>& r) {
    r.field("cropIcons", &GrownHandler::cropIcons)
        .field("progressBg", &GrownHandler::progressBg)
        .field("progress", &GrownHandler::progress)
        .field("ratioLabel", &GrownHandler::ratioLabel);
}

}  // namespace game
