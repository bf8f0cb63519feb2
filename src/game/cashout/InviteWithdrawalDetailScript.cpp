/*
 * Lets the player choose one of the configured amounts and pay it out of the invitation earnings.
 * start labels the buttons from the configuration and requests the current balance; a button press
 * only records the amount in selectNum, and the withdraw button checks it against the balance
 * before sending. After a successful payment the stored balance is reduced locally and redrawn,
 * without asking the server again. Amounts are compared and subtracted as CashCents integers, not
 * as floats.
 */
#include "game/cashout/InviteWithdrawalDetailScript.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cashout/CashoutUi.h"
#include "game/data/CashCents.h"
#include "game/frame/Global.h"
#include "game/net/GameApiModel.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"

namespace game {

std::string InviteWithdrawalDetailScript::balanceText(float amount) {
    // Going through CashCents gives the balance the same text form as other sums; the unit is set
    // in a smaller size.
    return CashCents::text(CashCents::fromYuan(amount)) + "<size=35>元</size>";
}

void InviteWithdrawalDetailScript::start() {
    const auto& amounts = Global::gameConfig.invite_wd;
    // Button i stands for amount i. Both bounds are needed because the configuration and the scene
    // may differ in length; amounts beyond the last button are not offered.
    for (std::size_t i = 0; i < amounts.size() && i < drawCashBtnTrans.size(); ++i)
        if (engine::Node* button = drawCashBtnTrans[i].get())
            if (engine::Node* text = button->findChild("Text"))
                if (auto* label = text->getComponent<engine::Label>())
                    label->setText(fmt::format("{}元", amounts[i]));
    // Buttons without an amount are hidden: with 3 amounts and 6 buttons, buttons 3 to 5
    // disappear.
    for (std::size_t i = amounts.size(); i < drawCashBtnTrans.size(); ++i)
        if (engine::Node* button = drawCashBtnTrans[i].get()) button->setActive(false);
    // An empty description in the configuration leaves the text of the scene in place.
    if (engine::Label* label = descLabel.get(); label && !Global::gameConfig.draw_invite_desc.empty())
        label->setText(Global::gameConfig.draw_invite_desc);
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    engine::Ref<InviteWithdrawalDetailScript> self(this);
    manager->dataRequest<protocol::InviteModel>(
        std::make_shared<GameApiModel<protocol::InviteModel>>(GameApi(protocol::ApiType::inviteGet)),
        [self](auto response, auto error) {
            InviteWithdrawalDetailScript* page = self.get();
            // On failure the page keeps the balance it has.
            if (!page || error || !response) return;
            page->showBalance(response->data);
        });
}

void InviteWithdrawalDetailScript::showBalance(const protocol::InviteModel& invites) {
    // The stored model is also what the withdrawal check reads, so label and check always use the
    // same balance.
    model = invites;
    showBalance();
}

void InviteWithdrawalDetailScript::showBalance() {
    if (engine::Label* label = balanceLabel.get()) label->setText(balanceText(model.invite_amount));
}

void InviteWithdrawalDetailScript::selectImmediateWithdrawalButtonClicked(int index) {
    const auto& amounts = Global::gameConfig.invite_wd;
    // The index comes from the scene's button binding, so it is checked against the amounts before
    // use. An index out of range keeps the earlier choice.
    if (index < 0 || static_cast<std::size_t>(index) >= amounts.size()) return;
    // With amounts 1, 5 and 10, index 1 stores 5; nothing is sent until the withdraw button is
    // pressed.
    selectNum = static_cast<float>(amounts[static_cast<std::size_t>(index)]);
    // The chosen amount is the red button, the others cream.
    for (std::size_t i = 0; i < drawCashBtnTrans.size(); ++i)
        if (engine::Node* button = drawCashBtnTrans[i].get()) {
            // Each button is repainted on every choice, which also resets the one chosen before.
            cashout_ui::showSprite(button->getComponent<engine::Image>(), static_cast<int>(i) == index
                                                                              ? "Images/draw_cash_btn_2"
                                                                              : "Images/draw_cash_btn_3");
            if (engine::Node* text = button->findChild("Text"))
                if (auto* label = text->getComponent<engine::Label>())
                    label->setColor(static_cast<int>(i) == index ? engine::Color{255, 255, 255, 255}
                                                                 : engine::Color{73, 55, 32, 255});
        }
}

void InviteWithdrawalDetailScript::immediateWithdrawalButtonClicked() {
    Global* global = Global::instance();
    // selectNum starts at 0, so pressing withdraw before choosing an amount ends in the first
    // message.
    const std::int64_t chosen = CashCents::fromYuan(selectNum);
    if (chosen <= 0) {
        if (global) global->showToast("请选择提现金额", false);
        return;
    }
    // Equal amounts pass, so the whole balance can be withdrawn.
    if (chosen > CashCents::fromYuan(model.invite_amount)) {
        if (global) global->showToast("余额不足", false);
        return;
    }
    engine::Ref<InviteWithdrawalDetailScript> self(this);
    // chosen is captured by value, so picking another amount while the request runs does not
    // change what the answer is booked as.
    NetworkExtension::drawCash(NetworkManager::Instance(), protocol::DrawCashType::invite, chosen,
                               [self, chosen](std::optional<protocol::GamePartInfo> data) {
                                   // No data means no payment was confirmed, and the balance stays
                                   // as it is.
                                   if (!data) return;
                                   // Runs before the page is looked up, so the payment is handled
                                   // even if the player has closed the page.
                                   cashout_ui::paid(*data, CashCents::toYuan(chosen));
                                   if (InviteWithdrawalDetailScript* page = self.get()) {
                                       // Subtracts from the balance held now, not the one at the
                                       // time of the press: 20 yuan less a payment of 5 leaves 15.
                                       page->model.invite_amount = CashCents::toYuan(
                                           CashCents::fromYuan(page->model.invite_amount) - chosen);
                                       page->showBalance();
                                   }
                               });
}

void InviteWithdrawalDetailScript::rightButtonClicked() {
    // Passing the invite type makes the record list show invitation payments only.
    if (Global* global = Global::instance())
        global->showGamePage(GameAsset::AlertDrawRecord, protocol::DrawCashType::invite);
}

void InviteWithdrawalDetailScript::backButtonClicked() {
    engine::destroyImmediate(&node());
}

void InviteWithdrawalDetailScript::reflect(engine::Reflect<InviteWithdrawalDetailScript>& r) {
    // The scene binds fields and button actions by these strings, so renaming one here breaks its
    // binding there.
    r.field("balanceLabel", &InviteWithdrawalDetailScript::balanceLabel)
        .field("drawCashBtnTrans", &InviteWithdrawalDetailScript::drawCashBtnTrans)
        .field("descLabel", &InviteWithdrawalDetailScript::descLabel)
        .field("safeContainerTrans", &InviteWithdrawalDetailScript::safeContainerTrans)
        .method("backButtonClicked", &InviteWithdrawalDetailScript::backButtonClicked)
        .method("rightButtonClicked", &InviteWithdrawalDetailScript::rightButtonClicked)
        .method("selectImmediateWithdrawalButtonClicked",
                &InviteWithdrawalDetailScript::selectImmediateWithdrawalButtonClicked)
        .method("immediateWithdrawalButtonClicked",
                &InviteWithdrawalDetailScript::immediateWithdrawalButtonClicked);
}

}  // namespace game
