/*
 * Shows the ingot balance, its worth in yuan and the rate table, and sends the payout request.
 * refreshData works out the worth and keeps it in money; drawAciton later tests and sends that
 * stored value rather than reading a label, so a refresh has to run before a tap can pay. A
 * successful reply goes through cashout_ui::paid and then back into refreshData, which works the
 * worth out again.
 */
#include "game/cashout/AlertDrawYuanBaoHandller.h"
#include "game/analytics/Statistics.h"

#include <fmt/format.h>

#include "engine/asset/Reflect.h"
#include "engine/ui/Label.h"
#include "game/cashout/CashoutUi.h"
#include "game/cashout/DrawCashRules.h"
#include "game/frame/Global.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"

namespace game {

void AlertDrawYuanBaoHandller::start() {
    refreshData();
}

void AlertDrawYuanBaoHandller::refreshData() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return;
    const auto& rates = Global::gameConfig.yb_rate;
    // rate points into the config's own table, so it is used within this call and not stored.
    const protocol::YuanbaoRate* rate = DrawCashRules::rateFor(rates, user->satisfaction);
    if (engine::Label* label = yuanBaoLabel.get()) label->setText(fmt::format("{}元", user->yuanbao));
    // With an empty rate table the worth is reset, so no amount from an earlier refresh stays
    // payable.
    money = rate ? CashCents::yuanbaoWorth(user->yuanbao, *rate) : CashCents::Worth{};
    if (rate) {
        if (engine::Label* label = ratioLabel1.get()) label->setText(fmt::format("{}元=", rate->yb));
        if (engine::Label* label = ratioLabel2.get()) label->setText(fmt::format("{}元", rate->wd));
    }
    if (engine::Label* label = moneyLabel.get()) label->setText(CashCents::text(money.cents()) + "元");
    // The shorter list sets the end: labels without a tier keep their text, and valueLabels has
    // its own check because it may be shorter than itemLabels.
    for (std::size_t i = 0; i < rates.size() && i < itemLabels.size(); ++i) {
        if (engine::Label* label = itemLabels[i].get()) label->setText(fmt::format("{}", rates[i].stf));
        if (i < valueLabels.size())
            if (engine::Label* label = valueLabels[i].get())
                label->setText(fmt::format("{}元={}元", rates[i].yb, rates[i].wd));
    }
    if (engine::Label* label = drawDescLabel.get(); label && !Global::gameConfig.draw_yuanbao_desc.empty())
        label->setText(Global::gameConfig.draw_yuanbao_desc);
}

void AlertDrawYuanBaoHandller::drawAciton() {
    Statistics::trickClickEvent("withdraw_to_wx", "button");
    Global* global = Global::instance();
    if (!money.atLeast(CashCents::kWeChatMinimum)) {
        if (global) global->showToast("微信打款最低金额0.3元", false);
        return;
    }
    // Fixed before the request, so the sum sent and the sum on the receipt agree even if a refresh
    // changes money meanwhile.
    const std::int64_t cents = money.cents();
    engine::Ref<AlertDrawYuanBaoHandller> self(this);
    NetworkExtension::drawCash(NetworkManager::Instance(), protocol::DrawCashType::yuanbao, cents,
                               [self, cents](std::optional<protocol::GamePartInfo> data) {
                                   if (!data) return;
                                   cashout_ui::paid(*data, CashCents::toYuan(cents));
                                   // The page may be gone when the reply arrives; the payment is
                                   // still applied above and only the refresh is skipped.
                                   if (AlertDrawYuanBaoHandller* page = self.get()) page->refreshData();
                               });
}

void AlertDrawYuanBaoHandller::showDrawRecord() {
    Statistics::trickClickEvent("gold_withdraw_record", "button");
    if (Global* global = Global::instance())
        global->showGamePage(GameAsset::AlertDrawRecord, protocol::DrawCashType::yuanbao);
}

void AlertDrawYuanBaoHandller::reflect(engine::Reflect<AlertDrawYuanBaoHandller>& r) {
    r.field("yuanBaoLabel", &AlertDrawYuanBaoHandller::yuanBaoLabel)
        .field("moneyLabel", &AlertDrawYuanBaoHandller::moneyLabel)
        .field("ratioLabel1", &AlertDrawYuanBaoHandller::ratioLabel1)
        .field("ratioLabel2", &AlertDrawYuanBaoHandller::ratioLabel2)
        .field("drawDescLabel", &AlertDrawYuanBaoHandller::drawDescLabel)
        .field("itemLabels", &AlertDrawYuanBaoHandller::itemLabels)
        .field("valueLabels", &AlertDrawYuanBaoHandller::valueLabels)
        .method("drawAciton", &AlertDrawYuanBaoHandller::drawAciton)
        .method("showDrawRecord", &AlertDrawYuanBaoHandller::showDrawRecord);
}

}  // namespace game
