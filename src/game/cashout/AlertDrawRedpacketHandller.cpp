/*
 * Runs the page where the player withdraws red packet money in fixed steps, one button per step.
 * start collects the steps, refreshData paints the buttons and selects the first step not yet
 * withdrawn, and checkIfCanDraw selects a step and shows its condition. A tap goes through the
 * same check before the request is sent, and a successful answer marks the step and refreshes the
 * page. Button i belongs to cashItems[i], and selectedIndex, selectedCashBtn and money describe
 * the current selection.
 */
#include "game/cashout/AlertDrawRedpacketHandller.h"
#include "game/analytics/Statistics.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cashout/CashoutUi.h"
#include "game/cashout/DrawCashRules.h"
#include "game/data/CashCents.h"
#include "game/frame/Global.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "protocol/records/GameInfos.h"

namespace game {

namespace {
constexpr engine::Color kDarkBrown{73, 55, 32, 255};
constexpr engine::Color kWhite{255, 255, 255, 255};

// Does nothing if the button, its cashText child or the label is missing.
void textColour(engine::Node* button, engine::Color colour) {
    if (!button) return;
    if (engine::Node* text = button->findChild("cashText"))
        if (auto* label = text->getComponent<engine::Label>()) label->setColor(colour);
}
}  // namespace

void AlertDrawRedpacketHandller::start() {
    // Cleared first so that a repeated start does not list the steps twice.
    cashItems.clear();
    if (Global::userModel && Global::userModel->gameInfos)
        for (const auto& step : Global::userModel->gameInfos->red_packet)
            if (step && step->amount > 0) cashItems.push_back(step);
    refreshData();
}

void AlertDrawRedpacketHandller::refreshData() {
    bool chosen = false;
    for (std::size_t i = 0; i < cashBtns.size(); ++i) {
        engine::Node* button = cashBtns[i].get();
        if (!button) continue;
        // Buttons beyond the last step are hidden.
        if (i >= cashItems.size()) {
            button->setActive(false);
            continue;
        }
        button->setActive(true);
        const auto& step = *cashItems[i];
        if (step.withdraw || chosen) {
            configCashBtn(button, step, static_cast<int>(i), false);
        } else {
            // Called for its effects, the selection and the condition texts; whether the step can
            // be drawn does not matter here. chosen keeps later steps from taking over the
            // selection. If all steps are withdrawn, nothing is selected and the condition texts
            // keep their content.
            checkIfCanDraw(static_cast<int>(i));
            chosen = true;
        }
    }
    if (engine::Label* label = moneyLabel.get(); label && Global::userModel)
        label->setText(fmt::format("{}元", Global::userModel->red_packet));
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::drawRedpacket);
    // With no configured description the label keeps the text it has.
    if (engine::Label* label = drawDescLabel.get(); label && !Global::gameConfig.draw_redpacket_desc.empty())
        label->setText(Global::gameConfig.draw_redpacket_desc);
}

// Selects the step and shows how far its condition is met; the result says whether it may be drawn
// now. An index out of range, a missing user or a withdrawn step returns false before the
// selection or money changes.
bool AlertDrawRedpacketHandller::checkIfCanDraw(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cashItems.size() || !Global::userModel) return false;
    const auto& step = *cashItems[static_cast<std::size_t>(index)];
    if (step.withdraw) return false;
    if (static_cast<std::size_t>(index) < cashBtns.size())
        configCashBtn(cashBtns[static_cast<std::size_t>(index)].get(), step, index, true);
    money = step.amount;
    // Missing game information counts as 0 login days.
    const int days = Global::userModel->gameInfos ? Global::userModel->gameInfos->total_login_day : 0;
    const DrawCashRules::Verdict verdict = DrawCashRules::check(step, *Global::userModel, days);
    if (engine::Label* label = satisficationLabel.get()) label->setText(verdict.condition);
    if (engine::Label* label = ratioLabel.get()) label->setText(verdict.ratio);
    if (engine::Image* bar = progress.get()) bar->setFillAmount(verdict.fill);
    return verdict.met;
}

void AlertDrawRedpacketHandller::configCashBtn(engine::Node* cashBtn, const protocol::DrawCashItem& item,
                                               int index, bool selected) {
    // Tapping the selected button again skips the repainting, while checkIfCanDraw still updates
    // the condition texts.
    if (!cashBtn || index == selectedIndex) return;
    if (selected) {
        // The old button has to be reset before selectedCashBtn is overwritten below, otherwise
        // two buttons would look selected.
        if (engine::Node* previous = selectedCashBtn.get()) {
            cashout_ui::showSprite(previous->getComponent<engine::Image>(), "Images/draw_cash_btn_3");
            textColour(previous, kDarkBrown);
        }
    }
    textColour(cashBtn, kDarkBrown);
    engine::Node* icon = cashBtn->findChild("rightIcon");
    auto* image = cashBtn->getComponent<engine::Image>();
    // Withdrawn takes precedence over selected, and it is the only state that shows rightIcon.
    if (item.withdraw) {
        cashout_ui::showSprite(image, "Images/draw_cash_btn_1");
        if (icon) icon->setActive(true);
    } else if (selected) {
        textColour(cashBtn, kWhite);
        cashout_ui::showSprite(image, "Images/draw_cash_btn_2");
        if (icon) icon->setActive(false);
        selectedCashBtn = engine::Ref<engine::Node>(cashBtn);
        selectedIndex = index;
    } else {
        cashout_ui::showSprite(image, "Images/draw_cash_btn_3");
        if (icon) icon->setActive(false);
    }
    if (engine::Node* text = cashBtn->findChild("cashText"))
        if (auto* label = text->getComponent<engine::Label>())
            label->setText(fmt::format("{}元", item.amount));
}

void AlertDrawRedpacketHandller::cashBtnClicked(int index) {
    if (Global* global = Global::instance()) global->playAudio(GameAudioType::click);
    // Also guards the index used below: true means that it lies within cashItems.
    if (!checkIfCanDraw(index)) return;
    const protocol::DrawCashItemPtr step = cashItems[static_cast<std::size_t>(index)];
    // Copied because money follows the selection, and the player may tap another step before the
    // answer comes.
    const float amount = money;
    engine::Ref<AlertDrawRedpacketHandller> self(this);
    // A second tap while the first is answered sends nothing (the client-wide cash-out guard).
    NetworkExtension::drawCash(NetworkManager::Instance(), protocol::DrawCashType::redpacket,
                               CashCents::fromYuan(amount),
                               [self, step, amount](std::optional<protocol::GamePartInfo> data) {
                                   // No data means the withdrawal failed; the step stays open and
                                   // the page unchanged.
                                   if (!data) return;
                                   // The step is the same record the user's list pointed to in
                                   // start, so the mark is not limited to this page. This and the
                                   // call to paid happen even if the page has been closed; only
                                   // the refresh needs it.
                                   step->withdraw = true;
                                   cashout_ui::paid(*data, amount);
                                   if (AlertDrawRedpacketHandller* page = self.get()) page->refreshData();
                               });
}

// Reports the tap first, then opens the record page for red packet withdrawals.
void AlertDrawRedpacketHandller::showDrawRecords() {
    Statistics::trickClickEvent("red_packet_withdraw_record", "button");
    if (Global* global = Global::instance())
        global->showGamePage(GameAsset::AlertDrawRecord, protocol::DrawCashType::redpacket);
}

// The names given here are how fields and methods are found from outside the code, so renaming a
// member must leave its string in step with whatever refers to it.
void AlertDrawRedpacketHandller::reflect(engine::Reflect<AlertDrawRedpacketHandller>& r) {
    r.field("moneyLabel", &AlertDrawRedpacketHandller::moneyLabel)
        .field("satisficationLabel", &AlertDrawRedpacketHandller::satisficationLabel)
        .field("ratioLabel", &AlertDrawRedpacketHandller::ratioLabel)
        .field("drawDescLabel", &AlertDrawRedpacketHandller::drawDescLabel)
        .field("progress", &AlertDrawRedpacketHandller::progress)
        .field("cashBtns", &AlertDrawRedpacketHandller::cashBtns)
        .method("cashBtnClicked", &AlertDrawRedpacketHandller::cashBtnClicked)
        .method("showDrawRecords", &AlertDrawRedpacketHandller::showDrawRecords);
}

}  // namespace game
