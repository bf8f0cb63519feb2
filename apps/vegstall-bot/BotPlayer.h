#pragma once
// A player made of code. It plays the way a person does, by tapping what the screen shows: the main
// screen's fields, cash bubbles, thieves and buttons, and the panels they open — the seed panel for an
// empty field, the crop and facility unlock dialogs (topping an unlock up with a video when one video
// makes up the money), the warehouse panel whose label tells the stock, the tasks panel with its reward
// dialog. It never calls the market's server operations itself, and keeps count of what it did.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "WarehouseGauge.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace bot {

struct BotCounts {
    int logins = 0;
    int plantings = 0;  // crops picked in the seed panel
    int harvests = 0;
    int payTaps = 0;
    int served = 0;  // customers whose bubble was tapped and who then left the cashier
    int thiefTaps = 0;
    int calls = 0;
    int sparrowVideos = 0;
    std::vector<std::string> cropUnlocks;  // through the crop unlock dialog, then planted
    std::vector<std::string> unlocks;      // facilities, fields and shelves through the unlock dialog
    std::vector<std::string> videoTopUps;  // unlocks whose money one video made up
    int unlockRewards = 0;                 // unlock rewards collected from the guide line
    int warehouseReads = 0;                // warehouse panel labels read
    std::string warehouseLabel;            // the last one
    std::vector<std::string> plainClaims, doubledClaims;  // tasks claimed in the tasks panel
    int blessBags = 0;                                    // bags opened in the market
    int videoTaps = 0;                                    // "watch" taps in the bag's dialog
    std::vector<int> tutorialSteps;                       // the tutorial's steps as the overlay showed them
    bool tutorialFinished = false;                        // the overlay went after its last step
};

class BotPlayer {
  public:
    explicit BotPlayer(engine::Engine& engine) : engine_(engine) {}

    // On the login page: consent and log in (once per login page).
    bool login();
    bool onMainScreen() const;
    // One turn of play.
    void play();

    // Opens the warehouse panel and waits for its label; true once read (call each turn until then).
    bool readWarehouseLabel();
    // The stock the last read label showed.
    std::optional<int> labelStock() const { return labelStock_; }

    const BotCounts& counts() const { return counts_; }
    const WarehouseGauge& warehouse() const { return *gauge_; }
    // Puts the market's server operations under the warehouse gauge's watch; once the session began.
    void watchMarket();

  private:
    void tap(engine::Node& node);
    bool tapPath(const std::string& path);
    double now() const;

    // The topmost open page of the main canvas, or null.
    engine::Node* openPage() const;
    void onPage(engine::Node& page);
    void closePage(engine::Node& page);
    void onSeedPanel(engine::Node& page);
    void onCropUnlock(engine::Node& page);
    void onFacilityUnlock(engine::Node& page);
    void onWarehouse(engine::Node& page);
    void onTasks(engine::Node& page);
    void onReward(engine::Node& page);

    void harvestOrOpenSeeds();
    void serve();
    void call();
    bool unlockFacility();
    bool lookAtTasks();
    bool lookAtWarehouse();
    void openBlessBag();
    // While the tutorial overlay is up: taps what its hole shows, or its continue button. False when
    // there is no overlay.
    bool playTutorial();

    engine::Engine& engine_;
    BotCounts counts_;
    std::shared_ptr<WarehouseGauge> gauge_ = std::make_shared<WarehouseGauge>();
    bool loginSent_ = false;
    std::set<std::string> tappedCustomers_;
    // A field acted on waits for its answer: the same tap twice would ask the server the wrong thing.
    std::map<int, double> fieldBusyUntil_;
    std::map<std::string, std::size_t> thiefTaps_;
    double nextCall_ = 0;
    double pageOpenedAt_ = 0;
    std::string pageName_;
    double pageWaitUntil_ = 0;  // a tap on a page waits for its answer this long
    int warehouseLook_ = -1;
    std::optional<int> labelStock_;
    bool wantLabel_ = false;
    double nextTaskLook_ = 20;
    int tasksTab_ = 0;
    std::string topUpPending_;  // the facility a watched video is making up money for
    std::string cropUnlocking_;
    std::string pendingTask_;
    std::set<std::string> claimedTasks_;  // tapped for a claim; daily ones come back the next day
    double nextBag_ = 0;
    double nextTutorialTap_ = 0;
    engine::Ref<engine::Node> tutorialTapped_;  // the overlay's target tapped last
    double tutorialRetap_ = 0;
};

}  // namespace bot
