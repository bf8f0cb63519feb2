/*
 * Shows a reward amount and lets the player take it once or doubled by a rewarded video.
 * refreshRewardData has to run first, since it stores the model and the callback that both buttons
 * use. Either button closes the page and then tells the callback the amount taken, the doubling
 * one only once the video has succeeded.
 */
#include "game/panels/AlertRewardHandller.h"

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/market/MarketHooks.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/panels/AlertHandler.h"

namespace game {

using protocol::ADEventType;

void AlertRewardHandller::reflect(engine::Reflect<AlertRewardHandller>& r) {
    r.field("infoLabel", &AlertRewardHandller::infoLabel)
        .field("doubleBtn", &AlertRewardHandller::doubleBtn)
        .field("giftPin", &AlertRewardHandller::giftPin)
        .field("placeholder", &AlertRewardHandller::placeholder)
        .method("directAction", &AlertRewardHandller::directAction)
        .method("doubleAction", &AlertRewardHandller::doubleAction);
}

void AlertRewardHandller::refreshRewardData(std::optional<AlertRewardModel> rewardModel, PageCallback done) {
    model = rewardModel;
    callback = std::move(done);
    if (engine::Label* label = infoLabel.get()) label->setText(std::to_string(model ? model->money : 0));
    // The placeholder is shown exactly when the two video nodes are hidden.
    const bool mayDouble = Global::canDrawCash();
    if (engine::Node* n = doubleBtn.get()) n->setActive(mayDouble);
    if (engine::Node* n = giftPin.get()) n->setActive(mayDouble);
    if (engine::Node* n = placeholder.get()) n->setActive(!mayDouble);
}

void AlertRewardHandller::closePage() {
    if (auto* handler = getComponent<AlertHandler>())
        handler->close();
    else
        engine::destroyImmediate(&node());
}

void AlertRewardHandller::directAction() {
    // Everything needed later is copied before closePage, because closing can destroy this
    // component and its fields. Without a model the opener is told 0 and no update is sent.
    const int money = model ? model->money : 0;
    const std::optional<AlertRewardModel> reward = model;
    PageCallback done = callback;
    closePage();
    if (done) done(money);
    if (reward && reward->eventType != ADEventType::DailyTask &&
        reward->eventType != ADEventType::AchievementTask)
        NetworkExtension::userUpdate(NetworkManager::Instance(), reward->eventType, money, {});
}

void AlertRewardHandller::doubleAction() {
    if (!model) return;
    if (model->eventType == ADEventType::AchievementTask)
        MarketHooks::instance().click("get_achievement_double_money");
    else if (model->eventType == ADEventType::DailyTask)
        MarketHooks::instance().click("get_daily_double_money");
    // A reward of 100 goes to the ad call and to the callback as 200. After a failed video the
    // lambda returns early, so the page stays open and the plain button still works.
    const int doubled = model->money * 2;
    engine::Ref<engine::Component> self(this);
    PageCallback done = callback;
    if (Global* global = Global::instance())
        global->showRewardAd(model->eventType, doubled, [self, done, doubled](bool playOK) {
            if (!playOK) return;
            if (auto* page = dynamic_cast<AlertRewardHandller*>(self.get())) page->closePage();
            if (done) done(doubled);
        });
}

}  // namespace game
