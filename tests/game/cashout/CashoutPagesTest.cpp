/*
 * Opens the three withdrawal pages over a prepared player and checks what they show, which taps
 * they refuse and what they send. Each test sets balances in the global player, opens a page
 * through Global, and calls the page's click handlers directly. Requests go out while frames run,
 * so a test advances the app before it counts them, and then answers them by hand to see the
 * balance or the paid mark change.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cashout/AlertDrawRedpacketHandller.h"
#include "game/cashout/AlertDrawYuanBaoHandller.h"
#include "game/cashout/InviteWithdrawalDetailScript.h"
#include "game/frame/Global.h"
#include "game/net/NetFixture.h"
#include "protocol/records/GameInfos.h"

namespace {

using game::Global;
using protocol::DrawCashItem;
using protocol::Json;

// Holds one player whose values are chosen against the steps in the tests: 1.5 yuan, satisfaction
// 30, level 2 and two login days, one short of the three that a step asks for.
class CashoutPages : public nettest::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        auto user = std::make_shared<protocol::UserModel>("tok");
        user->red_packet = 1.5f;
        user->satisfaction = 30;
        user->level = 2.f;
        user->gameInfos = std::make_shared<protocol::GameInfos>();
        user->gameInfos->total_login_day = 2;
        Global::userModel = user;
        // 100 ingots to one yuan in the first row and 80 to one in the second, which the ingot
        // page shows as a tier text.
        Global::gameConfig.yb_rate = {{0, 100, 1}, {100, 80, 1}};
        Global::gameConfig.invite_wd = {1, 5};
        manager().xtoken = "tok";
    }
    // Replaces the player's list with fresh records. Call it before open, so that the page builds
    // its buttons from them.
    void steps(std::initializer_list<DrawCashItem> items) {
        auto& list = Global::userModel->gameInfos->red_packet;
        list.clear();
        for (const auto& item : items) list.push_back(std::make_shared<DrawCashItem>(item));
    }
    // Returns null if the page did not appear, which is why the tests wrap the call in
    // ASSERT_TRUE.
    engine::Node* open(game::GameAsset page) {
        Global::instance()->showGamePage(page);
        app.frames(2);
        return app.node(game::gameAssetName(page));
    }
    std::string text(const std::string& path) {
        auto* label = app.find<engine::Label>(path);
        return label ? label->text() : "<none>";
    }
    std::string sprite(const std::string& path) {
        auto* image = app.find<engine::Image>(path);
        return image && image->sprite() ? image->sprite()->path : "<none>";
    }
    int sentTo(const std::string& path) {
        int n = 0;
        for (const auto& request : app.http().sent()) n += request.url.ends_with(path);
        return n;
    }
    const std::string kSteps = "AlertDrawRedPacket/Panel/Steps/Step";
};

TEST_F(CashoutPages, RedPacketStepsFollowTheListAndTheirConditions) {
    // A step of 0 gets no button; 0.3 is paid already; 1.5 is the first unpaid one; 5 needs more.
    steps({{0.f, 0, 0, 0, false}, {0.3f, 0, 0, 0, true}, {1.5f, 30, 2, 3, false}, {5.f, 30, 2, 1, false}});
    ASSERT_TRUE(open(game::GameAsset::AlertDrawRedPacket));
    // Buttons are numbered after the step of 0 is dropped, so button 0 is the second record of the
    // list.
    EXPECT_EQ(text(kSteps + "0/cashText"), "0.3元");
    EXPECT_EQ(sprite(kSteps + "0"), "Images/draw_cash_btn_1");
    EXPECT_EQ(sprite(kSteps + "1"), "Images/draw_cash_btn_2") << "the first unpaid step is selected";
    EXPECT_EQ(sprite(kSteps + "2"), "Images/draw_cash_btn_3");
    EXPECT_EQ(app.node(kSteps + "3"), nullptr) << "three steps, three buttons";
    EXPECT_EQ(text("AlertDrawRedPacket/Panel/Condition"),
              "累积登录<color=#eb5c41>3</color>天即可提现，当前累积登录<color=#eb5c41>2</color>天");

    auto* page = app.find<game::AlertDrawRedpacketHandller>("AlertDrawRedPacket");
    page->cashBtnClicked(2);  // the 5 yuan step: the balance is short, which is what it says
    EXPECT_EQ(page->selectedStep(), 2);
    // Selecting another step puts the former one back to the plain picture, 3; picture 2 marks the
    // selection and 1 a paid step.
    EXPECT_EQ(sprite(kSteps + "1"), "Images/draw_cash_btn_3");
    EXPECT_EQ(text("AlertDrawRedPacket/Panel/Ratio"), "<color=#eb5c41>1.5元</color>/5元");
    app.frames(2);
    EXPECT_EQ(sentTo("/withdraw/add"), 0);
}

// The first step fails on its three login days, but the second has no conditions and may be taken
// out of turn.
TEST_F(CashoutPages, ALaterStepWhoseConditionsHoldIsPaidOnceForAnyNumberOfTaps) {
    steps({{1.5f, 30, 2, 3, false}, {0.5f, 0, 0, 0, false}});
    ASSERT_TRUE(open(game::GameAsset::AlertDrawRedPacket));
    auto* page = app.find<game::AlertDrawRedpacketHandller>("AlertDrawRedPacket");
    page->cashBtnClicked(1);
    // The second tap comes before any frame or answer, so it has to be stopped while the first
    // request is still under way.
    page->cashBtnClicked(1);
    app.frames(2);
    ASSERT_EQ(app.http().sent().size(), 1u);
    EXPECT_EQ(body(app.http().sent()[0]), (Json{{"amount", 0.5f}, {"type", 1}}));
    answer({200, nettest::okEnvelope(Json{{"red_packet", 1.0f}}), ""});
    EXPECT_TRUE(Global::userModel->gameInfos->red_packet[1]->withdraw);
    EXPECT_NE(app.node("AlertDrawCashSuccess"), nullptr);
    page->cashBtnClicked(1);
    app.frames(2);
    EXPECT_EQ(app.http().sent().size(), 1u) << "a paid step asks nothing";
}

// The worth is cut to whole fen, not rounded: 29.99 ingots are 0.2999 yuan and show as 0.29.
// Rounding would show 0.30 and hide why the withdrawal is refused.
TEST_F(CashoutPages, IngotsBelowThirtyFenAreRefusedBeforeAnyRequest) {
    Global::userModel->yuanbao = 29.99f;  // 0.2999 yuan at 100:1
    ASSERT_TRUE(open(game::GameAsset::AlertDrawYuanBao));
    EXPECT_EQ(text("AlertDrawYuanBao/Panel/Worth/Money"), "0.29元");
    EXPECT_EQ(text("AlertDrawYuanBao/Panel/Tiers/Value1"), "80元=1元");
    app.find<game::AlertDrawYuanBaoHandller>("AlertDrawYuanBao")->drawAciton();
    app.frames(2);
    EXPECT_TRUE(app.log().contains("toast: 微信打款最低金额0.3元"));
    EXPECT_EQ(sentTo("/withdraw/add"), 0);

    Global::userModel->yuanbao = 30.49f;
    auto* page = app.find<game::AlertDrawYuanBaoHandller>("AlertDrawYuanBao");
    // The balance was changed behind the open page, so the page has to be told to read it again.
    page->refreshData();
    EXPECT_EQ(text("AlertDrawYuanBao/Panel/Worth/Money"), "0.30元");
    page->drawAciton();
    app.frames(2);
    ASSERT_EQ(sentTo("/withdraw/add"), 1);
    // 30.49 ingots are worth 0.3049 yuan, but the request asks for the 0.3 that the page displays.
    EXPECT_EQ(body(app.http().sent().back()), (Json{{"amount", 0.3f}, {"type", 0}}));
}

TEST_F(CashoutPages, InvitationEarningsNeedAChosenAmountWithinTheBalance) {
    ASSERT_TRUE(open(game::GameAsset::InviteWithdrawal));
    // Answers the request that the page makes when it opens; the balance shown comes from this
    // reply.
    answer({200, nettest::okEnvelope(Json{{"invite_amount", 1.0f}, {"invite_count", 1}}), ""});
    EXPECT_EQ(text("InviteWithdrawal/Body/Balance/Amount"), "1.00<size=35>元</size>");
    EXPECT_EQ(text("InviteWithdrawal/Body/Amounts/Amount1/Text"), "5元");
    EXPECT_FALSE(app.node("InviteWithdrawal/Body/Amounts/Amount2")) << "no amount, no button";
    auto* page = app.find<game::InviteWithdrawalDetailScript>("InviteWithdrawal");
    page->immediateWithdrawalButtonClicked();
    EXPECT_TRUE(app.log().contains("toast: 请选择提现金额"));
    // Index 1 is the 5 yuan amount, which is more than the balance of 1.
    page->selectImmediateWithdrawalButtonClicked(1);
    page->immediateWithdrawalButtonClicked();
    EXPECT_TRUE(app.log().contains("toast: 余额不足"));
    app.frames(2);
    EXPECT_EQ(sentTo("/withdraw/add"), 0);
    // Index 0 is 1 yuan, exactly the balance, so an equal amount is allowed.
    page->selectImmediateWithdrawalButtonClicked(0);
    page->immediateWithdrawalButtonClicked();
    app.frames(2);
    // The reply carries no balance, so the page itself has to take the amount off: 1.00 - 1 =
    // 0.00.
    answer({200, nettest::okEnvelope(Json::object()), ""});
    EXPECT_EQ(text("InviteWithdrawal/Body/Balance/Amount"), "0.00<size=35>元</size>") << "the whole balance";
}

}  // namespace
