// Cash-out, invitations and the upgrade played against the real server: the player taps the pages'
// buttons and the server decides.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"
#include "game/platform/PlatformManager.h"
#include "game/platform/PlatformPaths.h"
#include "protocol/wire/AdNetworkCallback.h"
#include "server/support/ServiceFixture.h"
#include "support/LiveClient.h"

namespace {

namespace fs = std::filesystem;
using game::Global;
using protocol::Json;

// The pages are opened on the top canvas without the main screen behind them: the screen's own
// automatic red-packet withdrawal would otherwise race the taps.
constexpr const char* kCanvas = "TopCanvas/";

// Lowercase hex of the SHA-256 digest, 64 characters for its 32 bytes. The width of two keeps
// leading zeros: a byte of 10 becomes "0a".
std::string sha256(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string hex;
    for (unsigned char c : digest) hex += fmt::format("{:02x}", c);
    return hex;
}

// Runs a client and a server together for each test. The usual order is enterGame(), edit() to set
// up the server's state and load it into the client, openPages(), then open() and taps. Results
// are read from the server's store as well as from the labels.
class CashoutLive : public ::testing::Test {
  protected:
    // `prepare` goes on to the live session, through which a derived fixture can put files into
    // the server's data folder.
    explicit CashoutLive(const livetest::LiveSession::Prepare& prepare = {}) : live(prepare) {}

    // A fresh WeChat player logged in, its state and the configuration loaded, on the main screen.
    std::int64_t enterGame(const std::string& code) {
        // Logs in and makes this player the client's current one, replacing the token and user
        // model of an earlier call. The game infos and the configuration are loaded by edit(), so
        // a test needs that call even when it changes nothing. Returns 0 when no login arrived.
        game::NetworkManager& manager = *game::NetworkManager::Instance();
        std::optional<protocol::UserModel> user;
        manager.dataRequest<protocol::UserModel>(game::GameRequests::login("device-" + code, code, {}),
                                                 [&](auto response, auto) {
                                                     if (response) user = response->data;
                                                 });
        EXPECT_TRUE(live.runUntil([&] { return user.has_value(); }));
        if (!user) return 0;
        manager.xtoken = user->token;
        Global::userModel = std::make_shared<protocol::UserModel>(*user);
        return user->mid;
    }
    // The server's state changed the way the tests of its rules do, then read again by the client.
    void edit(std::int64_t mid, const std::function<void(server::PlayerState&)>& change) {
        // Loads, changes and saves in one transaction. The store may run this again after a
        // conflict, so `change` should touch nothing but the state it is given.
        live.server.store().transact([&](server::Storage& storage) {
            server::PlayerState state = storage.loadPlayer(mid);
            change(state);
            storage.savePlayer(state);
        });
        game::NetworkManager& manager = *game::NetworkManager::Instance();
        // Both flags are set by any answer, even a failed one, and both are awaited below because
        // the callbacks write to these locals. The requests go out under the current token, so
        // `mid` should be the player logged in last.
        bool loaded = false, configured = false;
        manager.addRequest(game::GameRequests::gameInfo([&](auto response, auto) {
            if (response)
                Global::userModel->gameInfos = std::make_shared<protocol::GameInfos>(response->data);
            loaded = true;
        }));
        manager.addRequest(game::GameRequests::config(false, [&](auto response, auto) {
            if (response) Global::gameConfig = response->data;
            configured = true;
        }));
        ASSERT_TRUE(live.runUntil([&] { return loaded && configured; }));
        const server::PlayerState state = stored(mid);
        // The server counts in hundredths and the client in whole units: a red packet of 200
        // becomes 2.0 and a level of 250 becomes 2.5. Satisfaction has the same scale on both
        // sides.
        Global::userModel->red_packet = static_cast<float>(state.redPacket) / 100.f;
        Global::userModel->yuanbao = static_cast<float>(state.yuanbao) / 100.f;
        Global::userModel->satisfaction = state.satisfaction;
        Global::userModel->level = static_cast<float>(state.levelHundredths) / 100.f;
    }
    // A copy of the player as the server holds it now. Waits can poll it to see the server's
    // decision without relying on what the client shows.
    server::PlayerState stored(std::int64_t mid) {
        server::PlayerState state;
        live.server.store().transact([&](server::Storage& storage) { state = storage.loadPlayer(mid); });
        return state;
    }
    // Lists the player's withdrawals of the given types. The tests below find ingot withdrawals
    // under 0 and invitation withdrawals under 2.
    std::vector<server::WithdrawalRow> withdrawals(std::int64_t mid, std::vector<int> types) {
        std::vector<server::WithdrawalRow> rows;
        live.server.store().transact(
            [&](server::Storage& storage) { rows = storage.withdrawals(mid, types); });
        return rows;
    }
    void openPages() {
        Global* global = Global::instance();
        // Pages meant for the main canvas now land on the top one, where the kCanvas paths look
        // for them. Call it before the first open().
        global->mainCanvasTrans = global->topCanvasTrans;
    }
    void open(game::GameAsset page, game::PageParam param = {}) {
        Global::instance()->showGamePage(page, std::move(param));
        // Lets the page run for two frames before a test reads or taps it.
        live.app->frames(2);
    }
    std::string text(const std::string& path) {
        auto* label = live.app->find<engine::Label>(kCanvas + path);
        // A missing label gives a marker text instead of a null access, so a wait can poll a page
        // that is not there yet.
        return label ? label->text() : "<none>";
    }
    bool tap(const std::string& path) { return live.app->tap(kCanvas + path); }
    // The fragment has to match from the start of the toast, as the prefix is joined directly to
    // it. The log keeps earlier toasts, so clear it first when an old one could match.
    bool toastSays(const std::string& fragment) { return live.app->log().contains("toast: " + fragment); }

    livetest::LiveSession live;
};

// Follows one player through a red-packet step, a refused repeat, an ingot withdrawal just above
// the 0.30 yuan minimum and an attempt just below it.
TEST_F(CashoutLive, TheRedPacketStepIsPaidOnceAndIngotsFromThirtyFen) {
    const auto mid = enterGame("cashout-1");
    edit(mid, [](server::PlayerState& s) {
        s.redPacket = 200;
        s.totalLoginDay = 2;
        s.satisfaction = 30;
        s.levelHundredths = 250;
        s.yuanbao = 3049;  // 30.49 yuan of ingots at 100:1 is 0.3049 yuan
    });
    openPages();
    open(game::GameAsset::AlertDrawRedPacket);
    EXPECT_EQ(text("AlertDrawRedPacket/Panel/Steps/Step0/cashText"), "1.5元");
    EXPECT_EQ(text("AlertDrawRedPacket/Panel/Condition"), "所有条件已满足，可以提现");
    ASSERT_TRUE(tap("AlertDrawRedPacket/Panel/Steps/Step0"));
    // No frame runs between the two taps, so the second comes before the first one's answer has
    // been handled.
    ASSERT_TRUE(tap("AlertDrawRedPacket/Panel/Steps/Step0")) << "the second tap is taken, and sends nothing";
    ASSERT_TRUE(live.runUntil([&] { return live.app->node(std::string(kCanvas) + "AlertDrawCashSuccess"); }));
    live.app->frames(2);
    EXPECT_EQ(text("AlertDrawCashSuccess/Panel/Money"), "￥1.50元");
    // The 200 fen less the step's 150 leave 50.
    EXPECT_EQ(stored(mid).redPacket, 50) << "paid once";
    EXPECT_TRUE(Global::userModel->gameInfos->red_packet[0]->withdraw);

    // The server refuses the same step again, whatever a client sends.
    std::optional<bool> again;
    // Goes past the page and its own checks and asks for the same 150 fen directly, so the refusal
    // seen here is the server's. The callback then gets no data.
    game::NetworkExtension::drawCash(game::NetworkManager::Instance(), protocol::DrawCashType::redpacket, 150,
                                     [&](auto data) { again = data.has_value(); });
    ASSERT_TRUE(live.runUntil([&] { return again.has_value(); }));
    EXPECT_FALSE(*again);
    EXPECT_TRUE(toastSays("该档位已经提现过了"));
    EXPECT_EQ(stored(mid).redPacket, 50);

    // The success page has to go before the next withdrawal, or the wait for it further down would
    // find this old one and end at once.
    ASSERT_TRUE(tap("AlertDrawCashSuccess/Panel/Ok"));
    ASSERT_TRUE(tap("AlertDrawRedPacket/Panel/CloseButton"));
    live.app->frames(2);
    open(game::GameAsset::AlertDrawYuanBao);
    EXPECT_EQ(text("AlertDrawYuanBao/Panel/Worth/Money"), "0.30元");
    ASSERT_TRUE(tap("AlertDrawYuanBao/Panel/Draw"));
    ASSERT_TRUE(live.runUntil([&] { return live.app->node(std::string(kCanvas) + "AlertDrawCashSuccess"); }));
    live.app->frames(2);
    EXPECT_EQ(text("AlertDrawCashSuccess/Panel/Money"), "￥0.30元");
    // The red-packet withdrawal made earlier is not of type 0, so exactly one record is expected.
    const auto records = withdrawals(mid, {0});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].amount, 30) << "0.3049 yuan is paid as 0.30";

    ASSERT_TRUE(tap("AlertDrawCashSuccess/Panel/Ok"));
    ASSERT_TRUE(tap("AlertDrawYuanBao/Panel/CloseButton"));
    edit(mid, [](server::PlayerState& s) { s.yuanbao = 2999; });  // 0.2999 yuan
    // Drops the toasts so far, so the one checked below belongs to this attempt.
    live.app->log().clear();
    live.app->frames(2);
    open(game::GameAsset::AlertDrawYuanBao);
    // The amount is cut and not rounded: 2999 gives 0.2999 yuan, shown as 0.29. Rounding would
    // show 0.30 and seem to reach the minimum.
    EXPECT_EQ(text("AlertDrawYuanBao/Panel/Worth/Money"), "0.29元");
    ASSERT_TRUE(tap("AlertDrawYuanBao/Panel/Draw"));
    // There is no event to wait for when nothing is sent, so a few frames pass before the toast
    // and the unchanged record count are checked.
    live.app->frames(5);
    EXPECT_TRUE(toastSays("微信打款最低金额0.3元"));
    EXPECT_EQ(withdrawals(mid, {0}).size(), 1u) << "nothing was asked";
}

// One client plays both friends in turn, and the token decides for whom its requests are made. The
// friend's video earns the inviter 100 fen, which the inviter then withdraws.
TEST_F(CashoutLive, AFriendsFirstVideoEarnsTheInviterWhoWithdrawsIt) {
    const auto inviter = enterGame("inviter");
    const std::string code = stored(inviter).inviteCode;
    // Kept because logging in the friend overwrites the client's token; it is put back when the
    // inviter returns.
    const std::string inviterToken = game::NetworkManager::Instance()->xtoken;

    const auto invitee = enterGame("invitee");
    std::optional<bool> added;
    // Sent under the friend's token, as that login was the last one; the code is the inviter's.
    game::NetworkManager::Instance()->addRequest(
        game::GameRequests::inviteAdd(code, [&](auto response, auto error) { added = response && !error; }));
    ASSERT_TRUE(live.runUntil([&] { return added.has_value(); }));
    ASSERT_TRUE(*added);
    // The friend watches a video: the ad network verifies the play with the server, then the client
    // reports it under the same transaction.
    protocol::AdNetworkCallback play;
    // The client's ad information below repeats this transaction id and this ad unit, so both
    // reports speak of the same play.
    play.transId = "invitee-video-1";
    play.userId = invitee;
    play.event = static_cast<int>(protocol::ADEventType::BlessBag);
    play.unitId = "948000001";
    play.time = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    const std::string report = play.body();
    ASSERT_EQ(live.server.service()
                  .adNetworkReport(report, protocol::signAdNetworkCallback(
                                               live.server.folder().settings().adNetworkKey, report))
                  .status,
              200);
    // Stands in for the ad slot, since no video is shown in this test: the client reads the
    // finished play's data from here.
    game::NetworkExtension::rewardAdAccess().read = [] {
        const int money = static_cast<int>(server::testing::defaultContent().videoMoney());
        return game::RewardAdInfo{"u", "948000001", "948000001", "12.5", money, "invitee-video-1"};
    };
    bool watched = false;
    game::NetworkExtension::videoPlayFinished(game::NetworkManager::Instance(),
                                              protocol::ADEventType::BlessBag, [&] { watched = true; });
    // Waits for the server's own record of the activation, after which the inviter's balance can
    // be checked.
    ASSERT_TRUE(live.runUntil([&] { return stored(invitee).activated; }));
    EXPECT_EQ(stored(inviter).inviteBalance, 100) << "one yuan for the activation";

    game::NetworkManager::Instance()->xtoken = inviterToken;
    // Changes nothing on the server; it is called to load the inviter's game infos and amounts
    // into the client.
    edit(inviter, [](server::PlayerState&) {});
    openPages();
    open(game::GameAsset::InviteHomePage);
    ASSERT_TRUE(
        live.runUntil([&] { return text("InviteHomePage/Body/Earnings/Total") == "邀请总收益：1元"; }));
    EXPECT_EQ(text("InviteHomePage/Body/Earnings/People"), "好友人数：1人");
    ASSERT_TRUE(tap("InviteHomePage/Body/Earnings/Withdraw"));
    ASSERT_TRUE(live.runUntil(
        [&] { return text("InviteWithdrawal/Body/Balance/Amount") == "1.00<size=35>元</size>"; }));
    // Tapped with no amount chosen, which must bring a prompt and no withdrawal.
    ASSERT_TRUE(tap("InviteWithdrawal/Body/Withdraw"));
    live.app->frames(2);
    EXPECT_TRUE(toastSays("请选择提现金额"));
    ASSERT_TRUE(tap("InviteWithdrawal/Body/Amounts/Amount1"));  // 5 yuan
    ASSERT_TRUE(tap("InviteWithdrawal/Body/Withdraw"));
    live.app->frames(2);
    EXPECT_TRUE(toastSays("余额不足"));
    // The balance of 100 fen covers this choice exactly, while the 5 yuan tried before needed 500.
    ASSERT_TRUE(tap("InviteWithdrawal/Body/Amounts/Amount0"));  // 1 yuan, the whole balance
    ASSERT_TRUE(tap("InviteWithdrawal/Body/Withdraw"));
    ASSERT_TRUE(live.runUntil([&] { return stored(inviter).inviteBalance == 0; }));
    // The server's balance drops first and the page follows once the answer reaches it, so the
    // label gets a wait of its own.
    ASSERT_TRUE(live.runUntil(
        [&] { return text("InviteWithdrawal/Body/Balance/Amount") == "0.00<size=35>元</size>"; }));
    EXPECT_EQ(withdrawals(inviter, {2}).size(), 1u);
}

// The installer the server announces: a newer version dropped into its data folder.
constexpr std::size_t kInstallerBytes = 24 * 1024 * 1024 + 321;

// Computes the same bytes on every call, so the test can rebuild the file to compare. The first
// term alone repeats every 256 bytes; the second changes every 2048, so neighbouring blocks
// differ: byte 0 is 0 and byte 2048 is 1.
std::string installer() {
    std::string bytes(kInstallerBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 11));
    return bytes;
}

// Adds a newer installer and its release text to the server's data folder. The text file shares
// the installer's name, and its content is what the upgrade dialog shows.
class UpgradeLive : public CashoutLive {
  protected:
    UpgradeLive()
        : CashoutLive([](const server::DataFolder& folder) {
              // The temporary stream closes at the end of the statement, so the file is completely
              // written before the next step.
              std::ofstream(folder.installerDir() / "vegstall-1.0.10.apk", std::ios::binary) << installer();
              std::ofstream(folder.installerDir() / "vegstall-1.0.10.txt") << "更顺滑的菜市场";
          }) {}

    // Reaches the dialog through the settings page as a player would. The test calls it twice, the
    // second time after the dialog was closed in the middle of a download.
    void offerUpgrade() {
        open(game::GameAsset::AlertSetting);
        ASSERT_TRUE(tap("AlertSetting/Panel/Update"));
        ASSERT_TRUE(live.runUntil([&] { return live.app->node(std::string(kCanvas) + "AlertUpgrade"); }));
        live.app->frames(2);
    }
};

TEST_F(UpgradeLive, TheAnnouncedInstallerIsDownloadedInterruptedResumedAndHandedOver) {
    // Set before the update is asked for. The pair tells number order from text order: compared as
    // text, "1.0.10" would sort before "1.0.9".
    game::PlatformManager::instance().appInfo.version_name = "1.0.9";
    const auto mid = enterGame("upgrader");
    edit(mid, [](server::PlayerState&) {});
    openPages();
    offerUpgrade();
    EXPECT_EQ(text("AlertUpgrade/Panel/Title"), "发现新版本(V1.0.10)") << "1.0.10 is newer than 1.0.9";
    EXPECT_EQ(text("AlertUpgrade/Panel/Inner/Content"), "更顺滑的菜市场");

    ASSERT_TRUE(tap("AlertUpgrade/Panel/Confirm"));
    const fs::path file = fs::path(game::PlatformPaths::downloadFolder()) / "1010.apk";
    // Waits for the first visible progress. The marker text is excluded because a label that does
    // not exist yet also differs from 0%.
    ASSERT_TRUE(live.runUntil([&] {
        return text("AlertUpgrade/Panel/Progress/Label") != "正在下载 0%" &&
               text("AlertUpgrade/Panel/Progress/Label") != "<none>";
    }));
    const std::string shown = text("AlertUpgrade/Panel/Progress/Label");
    ASSERT_NE(shown, "正在下载 100%") << "the bar moved and the download is still running";
    // The player leaves the dialog: the download stops at its next block and the part stays.
    ASSERT_TRUE(tap("AlertUpgrade/Panel/CloseButton"));
    // Gives a block already under way time to finish, so the size read next is a settled one. The
    // second run of 20 frames then shows that it no longer grows.
    live.app->frames(20);
    ASSERT_TRUE(fs::exists(file));
    const auto part = fs::file_size(file);
    EXPECT_GT(part, 0u);
    EXPECT_LT(part, kInstallerBytes);
    live.app->frames(20);
    EXPECT_EQ(fs::file_size(file), part) << "nothing more arrives once the dialog is gone";

    // The partial file is still in the download folder when the second download starts.
    offerUpgrade();
    ASSERT_TRUE(tap("AlertUpgrade/Panel/Confirm"));
    ASSERT_TRUE(live.runUntil([&] { return text("AlertUpgrade/Panel/Progress/Label") == "下载完成"; }));
    // Matches only if the finished file equals the installer byte for byte, with no gap or overlap
    // where the download was taken up again. Comparing digests also keeps 24 MB of data out of a
    // failure message.
    EXPECT_EQ(sha256(livetest::readAll(file)), sha256(installer()));
    EXPECT_EQ(text("AlertUpgrade/Panel/Inner/Content"), "安装包已下载到：\n" + file.string());
    bool recorded = false;
    // The method is tested first, so the first argument is read as a string only for InstallApk
    // calls; another call may have no arguments or a different type there, and reading it would
    // throw.
    for (const auto& call : live.app->native().calls())
        if (call.method == "InstallApk" && std::get<std::string>(call.args.at(0)) == file.string())
            recorded = true;
    EXPECT_TRUE(recorded) << "handed to the installer, never run on the desktop";
}

}  // namespace
