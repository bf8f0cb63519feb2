#pragma once
// A player made of code: on each turn it does what a person would tap on the main screen (plant the
// empty fields, harvest the ripe ones while the warehouse has room, take the money of the customer at
// the cashier, chase thieves, call customers while calls are free, unlock the next facility when it can
// afford it) and keeps count.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WarehouseGauge.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace bot {

struct BotCounts {
    int logins = 0;
    int plantings = 0;
    int harvests = 0;
    int payTaps = 0;
    int served = 0;  // customers whose bubble was tapped and who then left the cashier
    int thiefTaps = 0;
    int calls = 0;
    std::vector<std::string> unlocks;
    int unlockRequests = 0;
    int blessBags = 0;  // bags opened in the market
    int videoTaps = 0;  // "watch" taps in the bag's dialog
};

class BotPlayer {
  public:
    explicit BotPlayer(engine::Engine& engine) : engine_(engine) {}

    // On the login page: consent and log in (once).
    bool login();
    bool onMainScreen() const;
    // One turn of play.
    void play();

    const BotCounts& counts() const { return counts_; }
    const WarehouseGauge& warehouse() const { return *gauge_; }
    // Puts the market's server operations under the warehouse gauge's watch; once the session began.
    void watchMarket();

  private:
    void tap(engine::Node& node);
    void lookAtWarehouse();
    void plantAndHarvest();
    void serve();
    void call();
    void unlock();
    void openBlessBag();

    engine::Engine& engine_;
    BotCounts counts_;
    std::shared_ptr<WarehouseGauge> gauge_ = std::make_shared<WarehouseGauge>();
    bool loginSent_ = false;
    bool unlockInFlight_ = false;
    std::set<std::string> tappedCustomers_;
    // A field acted on waits for its answer: the same tap twice would ask the server the wrong thing.
    std::map<int, double> fieldBusyUntil_;
    double now() const;
    std::map<std::string, std::size_t> thiefTaps_;
    double nextCall_ = 0;
    double nextBag_ = 0;
};

}  // namespace bot
