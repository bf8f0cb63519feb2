/*
 * Presents the takings of an absence and lets the player collect them plain or through a reward
 * video. refreshData sorts the sales, fills the widgets and stores the total that both actions
 * read, so it has to run before either of them. The plain action is registered for a button and is
 * also wired to the background tap and the dialog stack's back key; it closes the page and then
 * reports the amount. The video action passes twice the total to the ad call and closes the page
 * only when the video reports success. Both actions share one flag that blocks a second
 * collection.
 */
#include "game/panels/AlertAutoSaleHandler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/AppObjectPool.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/DialogStack.h"
#include "protocol/records/CropType.h"

namespace game {

void AlertAutoSaleHandler::reflect(engine::Reflect<AlertAutoSaleHandler>& r) {
    r.field("totalLabel", &AlertAutoSaleHandler::totalLabel)
        .field("titleLabel", &AlertAutoSaleHandler::titleLabel)
        .field("yuanbaoLabel", &AlertAutoSaleHandler::yuanbaoLabel)
        .field("rows", &AlertAutoSaleHandler::rows)
        .field("icons", &AlertAutoSaleHandler::icons)
        .field("textLabels", &AlertAutoSaleHandler::textLabels)
        .field("moreIcon", &AlertAutoSaleHandler::moreIcon)
        .field("giftPin", &AlertAutoSaleHandler::giftPin)
        .field("placeholder", &AlertAutoSaleHandler::placeholder)
        .field("doubleBtn", &AlertAutoSaleHandler::doubleBtn)
        .method("directAction", &AlertAutoSaleHandler::directAction)
        .method("doubleAction", &AlertAutoSaleHandler::doubleAction);
}

// The day part is an empty string at 0 days, so the sentence closes up without a gap. With 2 days,
// 3 hours, 5 minutes and 9 seconds the time reads 02天03时05分09秒.
std::string AlertAutoSaleHandler::awayTitle(const protocol::DateDiffTime& t) {
    std::string days = t.days > 0 ? fmt::format("{:02}天", t.days) : std::string();
    return fmt::format(
        "老板您离开了{}{:02}时{:02}分{:02}秒\n在我的打理下菜市场<color #EB5C41> 累计卖出</color>了", days,
        t.hours, t.minutes, t.seconds);
}

void AlertAutoSaleHandler::onEnable() {
    engine::Ref<engine::Component> self(this);
    // The stack keeps this callback beyond the call, so it holds a Ref instead of a raw pointer
    // and acts only if the cast still yields the page.
    DialogStack::instance().enter(self, [self] {
        if (auto* page = dynamic_cast<AlertAutoSaleHandler*>(self.get())) page->directAction();
    });
}

void AlertAutoSaleHandler::onDisable() {
    DialogStack::instance().leave(this);
}

void AlertAutoSaleHandler::update() {
    DialogStack::instance().onBackKey();
}

void AlertAutoSaleHandler::start() {
    engine::Ref<engine::Component> self(this);
    if (AppObjectPool* pool = AppObjectPool::Instance())
        pool->addBackground(&node(), [self] {
            if (auto* page = dynamic_cast<AlertAutoSaleHandler*>(self.get())) page->directAction();
        });
    MarketHooks::instance().show("double_price");
    // The label is copied out of the page because the answer can arrive after the page has closed;
    // the callback touches nothing else of the page.
    engine::Ref<engine::Label> label = yuanbaoLabel;
    if (label)
        NetworkExtension::showYuanbaoTip(NetworkManager::Instance(), 0, [label](const std::string& tip) {
            engine::Label* l = label.get();
            if (!l) return;
            l->setText(tip);
            // An empty tip hides the label's parent, so whatever surrounds the text disappears
            // with it.
            if (engine::Node* parent = l->node().parent()) parent->setActive(!tip.empty());
        });
}

// Takes the model by value because the sort below reorders its items in place; the caller's list
// keeps its order.
void AlertAutoSaleHandler::refreshData(protocol::AutoSellModel model,
                                       const protocol::DateDiffTime& timeSpan) {
    total_ = model.total_money;
    if (engine::Label* title = titleLabel.get()) title->setText(awayTitle(timeSpan));
    // Ascending order puts the smallest sales in the rows, and equal amounts keep the order they
    // came in. With two rows and sales of 30, 10 and 20, the rows show 10 and 20, and moreIcon
    // appears because 3 items exceed 2 rows.
    std::stable_sort(model.items.begin(), model.items.end(),
                     [](const auto& a, const auto& b) { return a.money < b.money; });
    engine::Assets& assets = engine::Engine::current().assets();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool shown = i < model.items.size();
        if (engine::Node* row = rows[i].get()) row->setActive(shown);
        if (!shown) continue;
        const auto& item = model.items[i];
        // icons and textLabels are filled separately from rows and may be shorter, so each index
        // is checked against its own list.
        if (i < icons.size())
            if (engine::Image* icon = icons[i].get())
                icon->setSprite(
                    assets.sprite(fmt::format("Images/vegetables/{}", protocol::cropTypeName(item.crop))));
        if (i < textLabels.size())
            if (engine::Label* text = textLabels[i].get()) text->setText(fmt::format("+{}", item.money));
    }
    if (engine::Label* label = totalLabel.get()) label->setText(fmt::format("+{}", total_));
    if (engine::Node* more = moreIcon.get()) more->setActive(model.items.size() > rows.size());
    // The placeholder is the exact opposite of the double button and gift pin, so one side is
    // shown and the other hidden.
    const bool mayDouble = Global::canDrawCash();
    if (engine::Node* n = doubleBtn.get()) n->setActive(mayDouble);
    if (engine::Node* n = giftPin.get()) n->setActive(mayDouble);
    if (engine::Node* n = placeholder.get()) n->setActive(!mayDouble);
}

void AlertAutoSaleHandler::closePage() {
    // Removal must be immediate: the check that follows counts the alert pages still active, and
    // this one must not be among them.
    engine::destroyImmediate(&node());
    // Unlock effects that waited for the dialogs play once the last one is gone.
    runUnlockActionsWhenNoDialogIsLeft();
}

void AlertAutoSaleHandler::directAction() {
    if (taken) return;  // the background and the button in one frame credit once
    taken = true;
    // Copied before closePage, which destroys the node this component sits on; after that call no
    // member may be read.
    const int amount = total_;
    closePage();
    NetworkExtension::userUpdate(NetworkManager::Instance(), protocol::ADEventType::AutoSell, amount, {});
}

void AlertAutoSaleHandler::doubleAction() {
    if (taken) return;
    MarketHooks::instance().click("double_price");
    engine::Ref<engine::Component> self(this);
    // The doubled amount goes in with the ad request, so a total of 150 is passed as 300; the
    // callback credits nothing itself.
    if (Global* global = Global::instance())
        global->showRewardAd(protocol::ADEventType::AutoSell, total_ * 2, [self](bool playOK) {
            // Without a successful video the flag stays false and the page stays open, so either
            // choice can still be made.
            if (!playOK) return;
            if (auto* page = dynamic_cast<AlertAutoSaleHandler*>(self.get())) {
                page->taken = true;
                page->closePage();
            }
        });
}

}  // namespace game
