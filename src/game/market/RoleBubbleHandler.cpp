/*
 * Shows a figure's speech bubble or icon bubble and takes it down after a time. setIcon and
 * showTipBubble each close the other bubble first; a thief's shouts go another way and leave its
 * bar up. A timed hide runs as a routine that remembers the generation number of its showing, so
 * one left from an earlier showing does nothing. The same image serves as crop picture, cash
 * button and hit bar.
 */
#include "game/market/RoleBubbleHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/market/MarketUi.h"
#include "protocol/records/CropType.h"

namespace game {

void RoleBubbleHandler::setIcon(IconType type, int cropType, float showTime,
                                std::function<void()> clickAction) {
    hideTipBubble();
    market_ui::setActive(iconBubble, true);
    clickedAction = std::move(clickAction);
    iconType = type;
    if (type == IconType::crop)
        market_ui::setSprite(tipIcon.get(),
                             fmt::format("Images/vegetables/{}_2", protocol::cropTypeName(cropType)));
    else
        market_ui::setSprite(tipIcon.get(), "Images/cash_3");
    // Raised even for an icon without a time limit: a hideLater still waiting from an earlier icon
    // then finds another number and leaves this one up.
    ++iconGeneration;
    if (showTime > 0) startRoutine(hideLater(false, showTime, iconGeneration));
}

void RoleBubbleHandler::showTipBubble(const std::string& tip, float showTime) {
    // An empty tip changes nothing, so an icon on show stays.
    if (tip.empty()) return;
    hideIconBubble();
    market_ui::setActive(tipBubble, true);
    setChatText(tip);
    ++tipGeneration;
    if (showTime > 0) startRoutine(hideLater(true, showTime, tipGeneration));
}

void RoleBubbleHandler::keepTipInside() {
    engine::Node* tip = tipBubble.get();
    engine::Node* area = node().parent();
    if (!tip || !area || !area->hasRect()) return;
    // The speech bubble sits to the right of its figure; near a screen edge it slides along so the
    // whole line stays readable.
    constexpr float kBesideFigure = 110, kMargin = 8;
    const engine::Rect bounds = area->localRect();
    const float half = tip->rectSize().x * 0.5f;
    const float at = node().localPosition().x;
    // The limits are offsets from the figure. With an area from -360 to 360, a half width of 100
    // and the figure at 300, highest is -48, so the bubble moves from 110 to -48 and its right
    // edge ends at 352, the margin of 8 before the border.
    const float lowest = bounds.x + kMargin + half - at;
    const float highest = bounds.x + bounds.width - kMargin - half - at;
    engine::RectLayout& layout = tip->rectLayout();
    // std::clamp needs a lower limit no greater than the upper. For a bubble wider than the area
    // the max makes both equal to lowest, which keeps the left edge in view.
    layout.anchoredPosition.x = std::clamp(kBesideFigure, lowest, std::max(lowest, highest));
}

void RoleBubbleHandler::setChatText(const std::string& text) {
    if (auto* label = tipLabel.get()) label->setText(text);
}

void RoleBubbleHandler::iconClicked() {
    // Only the cash picture pays; a crop picture is for show.
    if (iconType != IconType::cash || !clickedAction) return;
    // Runs a copy, because the action may lead to setIcon, which replaces clickedAction during the
    // call.
    std::function<void()> action = clickedAction;
    action();
}

void RoleBubbleHandler::hideTipBubble() {
    market_ui::setActive(tipBubble, false);
}

void RoleBubbleHandler::hideIconBubble() {
    market_ui::setActive(iconBubble, false);
}

void RoleBubbleHandler::hitedAction(engine::Random& rd, const std::function<void(bool)>& diedAction) {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::hit);
    if (hitCurrentCount > hitTotalCount) return;
    market_ui::setActive(iconBubble, true);
    ++hitCurrentCount;
    if (auto* bar = tipIcon.get()) {
        // The bar shows the share of hits left: with a total of 3 it reads 0.67, 0.33 and then 0.
        float fill = static_cast<float>(hitTotalCount - hitCurrentCount) / static_cast<float>(hitTotalCount);
        bar->setFillAmount(fill < 0.1f ? 0.f : fill);
    }
    const protocol::Dialog& lines = Global::gameConfig.thief_dialogue;
    if (hitCurrentCount == 1) {
        showTipBubbleKeepingIcon(GameUtil::randomTip(rd, lines.case2));
    } else if (hitCurrentCount == 2) {
        showTipBubbleKeepingIcon(GameUtil::randomTip(rd, lines.case3));
    } else {
        showTipBubbleKeepingIcon(GameUtil::randomTip(rd, lines.case4));
        if (diedAction) diedAction(true);
        if (Global* global = Global::instance()) global->playAudio(GameAudioType::died);
    }
}

// Starts no timer, so the shout stays until another line replaces it or the bubble is hidden.
void RoleBubbleHandler::showTipBubbleKeepingIcon(const std::string& tip) {
    // A thief's bar stays up while it shouts.
    if (tip.empty()) return;
    market_ui::setActive(tipBubble, true);
    setChatText(tip);
}

engine::Vec3 RoleBubbleHandler::iconBubblePosition() const {
    if (engine::Image* icon = tipIcon.get()) return icon->node().worldPosition();
    return {};
}

engine::Routine RoleBubbleHandler::hideLater(bool tip, float seconds, int generation) {
    co_await engine::seconds(seconds);
    // A bubble shown again meanwhile keeps its own time.
    if (tip && generation == tipGeneration) hideTipBubble();
    if (!tip && generation == iconGeneration) hideIconBubble();
}

void RoleBubbleHandler::reflect(engine::Reflect<RoleBubbleHandler>& r) {
    r.field("tipBubble", &RoleBubbleHandler::tipBubble)
        .field("tipLabel", &RoleBubbleHandler::tipLabel)
        .field("iconBubble", &RoleBubbleHandler::iconBubble)
        .field("tipIcon", &RoleBubbleHandler::tipIcon)
        .field("hitTotalCount", &RoleBubbleHandler::hitTotalCount)
        .method("iconClicked", &RoleBubbleHandler::iconClicked);
}

}  // namespace game
