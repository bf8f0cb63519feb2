#pragma once
// The market on a headless game: a player with five shelves, six fields and the seven facilities, a
// small configuration, the game page open and a scripted server. Tests change the state before
// open() to set up their case.
#include <memory>
#include <string>
#include <vector>

#include "FakeMarketServer.h"
#include "game/frame/Global.h"
#include "game/frame/MainWindowHost.h"
#include "game/market/PropHandler.h"
#include "game/market/RoleHandller.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/UserModel.h"
#include "testkit/TestApp.h"

namespace markettest {

// Stands in for the main screen: applies new balances the way it does and remembers each call.
class RecordingHost : public engine::Component, public game::MainWindowHost {
  public:
    struct Call {
        engine::Vec3 startPos;
        bool showAnim;
        protocol::GamePartInfo info;
    };
    std::vector<Call> calls;
    void refreshUserInfo(engine::Vec3 startPos, bool showAnim,
                         const protocol::GamePartInfo& newInfo) override;
    void refreshTaskBadge(int) override {}
    void refreshGameInfo() override {}
};

struct MarketOptions {
    bool drawCash = false;
    bool tutorial = false;
    std::uint32_t seed = 20261223;
    float frameSeconds = 1.f / 50.f;  // longer frames run several fixed steps each
};

class MarketFixture {
  public:
    explicit MarketFixture(MarketOptions options = {});
    ~MarketFixture();

    // Default state and configuration; change them before open().
    protocol::UserModel& user() { return *user_; }
    protocol::GameInfos& infos() { return *user_->gameInfos; }
    protocol::GameConfig& config() { return game::Global::gameConfig; }
    void setShelf(int shelf, std::vector<int> crops, int use = 0);

    // Opens the game page; with startMarket the market draws itself and calls its first customer.
    void open(bool startMarket = false, bool enterGame = true);

    void advance(double seconds);
    void frames(int count);
    testkit::TestApp& app() { return *app_; }
    FakeMarketServer& server() { return *server_; }
    game::PropHandler& prop();
    RecordingHost& host() { return *host_; }

    // Roles walking now (figures active under the game page).
    std::vector<game::RoleHandller*> walkingRoles();
    // A shelf answer for the current state, with the given slot emptied.
    protocol::GamePartInfoPtr shelfAnswerWithout(int shelf, int slot);

  private:
    MarketOptions options_;
    std::unique_ptr<testkit::TestApp> app_;
    std::shared_ptr<FakeMarketServer> server_;
    protocol::UserModelPtr user_;
    RecordingHost* host_ = nullptr;
};

}  // namespace markettest
