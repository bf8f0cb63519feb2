/*
 * Registers one filler for each gallery page of this module, so the pages can be shown with fixed
 * data. Pages that read the logged-in user get samplePlayer first and then their normal refresh;
 * the invitation pages and the record list are handed ready-made models instead. Each filler looks
 * up its component in the page and does nothing when it is not there. samplePlayer changes the
 * shared user model in place, so its values stay after the page is closed.
 */
#include "game/cashout/CashoutSamples.h"

#include "engine/scene/Node.h"
#include "game/cashout/AlertDrawCashSuccessHandler.h"
#include "game/cashout/AlertDrawRedpacketHandller.h"
#include "game/cashout/AlertDrawYuanBaoHandller.h"
#include "game/cashout/DrawRecordTableView.h"
#include "game/cashout/InviteFriendTableView.h"
#include "game/cashout/InviteFriendsScript.h"
#include "game/cashout/InviteQRCodeAlert.h"
#include "game/cashout/InviteWithdrawalDetailScript.h"
#include "game/cashout/ShareHandller.h"
#include "game/frame/Global.h"
#include "game/ui/GallerySamples.h"
#include "protocol/records/GameInfos.h"

namespace game {

namespace {

constexpr std::int64_t kSampleDay = 1766455200000;  // 2025-12-23 10:00 in the players' zone

void samplePlayer() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return;
    user->nick = "菜市场老板";
    user->red_packet = 1.62f;
    user->yuanbao = 30.49f;
    user->satisfaction = 68;
    user->level = 2.4f;
    user->invite_code = "AB12CD34";
    user->share_url = "https://127.0.0.1:4433/invite?code=AB12CD34";
    if (!user->gameInfos) user->gameInfos = std::make_shared<protocol::GameInfos>();
    user->gameInfos->total_login_day = 3;
    // The steps are cleared first because several fillers call this function; otherwise the six
    // steps would be twelve after the second page.
    user->gameInfos->red_packet.clear();
    // The balance of 1.62 covers the 0.3 and 1.5 steps and falls short of 5, so the page has steps
    // on both sides of the money check.
    for (const auto& step :
         {protocol::DrawCashItem(0.3f, 0, 0, 0, true), protocol::DrawCashItem(1.5f, 30, 2, 2, false),
          protocol::DrawCashItem(5.f, 100, 5, 7, false), protocol::DrawCashItem(10.f, 200, 8, 15, false),
          protocol::DrawCashItem(20.f, 300, 10, 30, false), protocol::DrawCashItem(50.f, 500, 15, 60, false)})
        user->gameInfos->red_packet.push_back(std::make_shared<protocol::DrawCashItem>(step));
}

template <class T>
T* find(engine::Node& page) {
    // Null when the page has no such component, so callers test the result.
    return page.getComponentInChildren<T>(true);
}

protocol::InviteModel sampleInvites() {
    protocol::InviteModel invites;
    invites.invite_amount = 3.6f;
    invites.invite_count = 3;
    const char* names[] = {"小番茄", "胡萝卜丝", "白菜心"};
    for (int i = 0; i < 3; ++i) {
        auto invited = std::make_shared<protocol::Friend>();
        invited->mid = 20 + i;
        invited->nick = names[i];
        // The third friend has no amount and is the inactive one, which gives the list both states
        // to show.
        invited->amount = i == 0 ? 1.2f : (i == 1 ? 1.8f : 0.f);
        invited->active = i != 2;
        // 86400000 ms is one day, so the three friends date from 23, 22 and 21 December.
        invited->first_time = kSampleDay - static_cast<std::int64_t>(i) * 86400000;
        invites.items.push_back(invited);
    }
    return invites;
}

}  // namespace

void installCashoutSamples() {
    GallerySamples& samples = GallerySamples::instance();
    samples.add("AlertDrawRedPacket", [](engine::Node& page) {
        samplePlayer();
        if (auto* handler = find<AlertDrawRedpacketHandller>(page)) handler->start();
    });
    samples.add("AlertDrawYuanBao", [](engine::Node& page) {
        samplePlayer();
        if (auto* handler = find<AlertDrawYuanBaoHandller>(page)) handler->refreshData();
    });
    samples.add("AlertDrawCashSuccess", [](engine::Node& page) {
        samplePlayer();
        if (auto* handler = find<AlertDrawCashSuccessHandler>(page)) handler->refreshPageData(1.5f);
    });
    samples.add("AlertDrawRecord", [](engine::Node& page) {
        auto* table = find<DrawRecordTableView>(page);
        if (!table) return;
        std::vector<DrawRecordCellModel> rows;
        const char* kinds[] = {"红包提现", "元宝提现", "新人首次提现"};
        const float amounts[] = {1.5f, 0.3f, 0.3f};
        for (int i = 0; i < 3; ++i) {
            protocol::DrawRecordItem item;
            item.amount = amounts[i];
            // Rows lie seven hours apart: 10:00, 03:00 and 20:00 of the day before, so the list
            // crosses midnight.
            item.create_time = kSampleDay - static_cast<std::int64_t>(i) * 3600000 * 7;
            // Only the middle row, the ingot payout, gets type 0; the other two get 1.
            item.type = i == 1 ? 0 : 1;
            item.type_name = kinds[i];
            rows.emplace_back(item);
        }
        // The rows go straight to the table without its refreshData, so the empty notice is hidden
        // by hand.
        if (engine::Node* empty = table->emptyLabel.get()) empty->setActive(false);
        table->UpdateContents(std::move(rows), true);
    });
    samples.add("InviteHomePage", [](engine::Node& page) {
        if (auto* handler = find<InviteFriendsScript>(page)) handler->showModel(sampleInvites());
    });
    samples.add("InviteFriendDetails", [](engine::Node& page) {
        auto* table = find<InviteFriendTableView>(page);
        if (!table) return;
        std::vector<InviteFriendCellModel> rows;
        // The loop binds to a data member of the returned model, which keeps the whole temporary
        // alive until the loop ends; going through a function that returns a reference would not
        // do so before C++23.
        for (const auto& invited : sampleInvites().items) rows.emplace_back(*invited);
        if (engine::Node* empty = table->emptyLabel.get()) empty->setActive(false);
        table->UpdateContents(std::move(rows), true);
    });
    samples.add("InviteWithdrawal", [](engine::Node& page) {
        if (auto* handler = find<InviteWithdrawalDetailScript>(page)) {
            handler->showBalance(sampleInvites());
            handler->selectImmediateWithdrawalButtonClicked(0);
        }
    });
    samples.add("InviteQRCode", [](engine::Node& page) {
        // The same link as the sample player's share_url, given directly because this filler does
        // not call samplePlayer.
        if (auto* code = find<InviteCreateQR>(page))
            code->createQRCode("https://127.0.0.1:4433/invite?code=AB12CD34");
    });
    samples.add("ShareScreen", [](engine::Node& page) {
        samplePlayer();
        // Fills the card directly rather than through configShareInfo, the call initShareScreen
        // makes in the game.
        if (auto* card = find<ShareHandller>(page)) card->fillCard();
    });
}

}  // namespace game
