#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/Json.h"

namespace server {

// Money of every kind is kept in hundredths (fen for yuan, hundredths of play money) so that balances
// add up exactly; the wire carries them as floats.
using Cents = std::int64_t;

Cents toCents(double amount);
float fromCents(Cents cents);

class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CropDef {
    int id = 0;
    std::string name;
    int price = 0;
    int plantCost = 0;
    int output = 0;
    int ripeMinutes = 0;
    int unlockSatisfaction = 0;
    Cents unlockMoney = 0;
};

struct VariantDef {
    int id = 0;
    std::string name;
    int unlockSatisfaction = 0;
    Cents unlockMoney = 0;
    Cents gainRedPacket = 0;
    int gainSatisfaction = 0;
    Cents gainMoney = 0;
    int gainValue = 0;
    protocol::Json wire;  // the variant as the configuration sends it
};

struct RedPacketTier {
    Cents amount = 0;
    int stf = 0;
    int lvl = 0;
    int lgd = 0;
};

struct YuanbaoRateDef {
    int stf = 0;
    int yb = 1;
    int wd = 0;
};

struct TaskDef {
    std::string id;
    int taskType = 0;
    std::string name;
    int objType = 0;
    int objId = 0;
    int val = 1;
    int money = 0;
};

// What the server decides by that the client never sees.
struct Rules {
    Cents startMoney = 20000;
    int startSatisfaction = 0;
    int defaultWarehouseCapacity = 200;
    int dailyCallCustomer = 300;
    int dailyAutoCashier = 5;
    int dailyRipeSoon = 5;
    int paymentSatisfaction = 1;
    int paymentLevel = 5;  // hundredths of a level
    Cents paymentRedPacket = 1;
    int maxLevel = 99;
    double videoYuanbaoPerEcpm = 0.001;
    Cents videoYuanbaoMax = 50;
    int videoDailyCap = 30;  // videos paid per reward kind and player each day
    Cents firstWithdraw = 30;
    Cents inviteActiveReward = 100;
    Cents inviteVideoReward = 5;
    Cents inviteFriendCap = 2000;
    int autoSellMinMinutes = 5;
    int autoSellPerMinute = 2;
    int autoSellMaxUnits = 240;
    int ripeToleranceSeconds = 5;
    int tokenDays = 30;
    int sloganCount = 10;
    std::vector<TaskDef> achievementTasks;
    std::vector<TaskDef> dailyTasks;
};

// The game content: the configuration the clients receive plus the server's own rules, read from one
// file whose "server_rules" member never leaves the server.
class Content {
  public:
    static Content load(const std::filesystem::path& file);
    static Content parse(const std::string& text);

    const protocol::Json& clientConfig() const { return clientConfig_; }
    const std::vector<CropDef>& crops() const { return crops_; }
    // Variants of a type index 0..17 (facility kinds, fields, shelves); empty for any other index.
    const std::vector<VariantDef>& variants(int typeIndex) const;
    const std::vector<RedPacketTier>& redPacketTiers() const { return redPacketTiers_; }
    const std::vector<YuanbaoRateDef>& yuanbaoRates() const { return yuanbaoRates_; }
    const std::vector<int>& inviteAmounts() const { return inviteAmounts_; }
    int videoMoney() const { return videoMoney_; }
    int videoOnceCount() const { return videoOnceCount_; }
    const std::string& videoAdId() const { return videoAdId_; }
    const protocol::Json& userAgreement() const { return userAgreement_; }
    const protocol::Json& abTests() const { return abTests_; }
    const Rules& rules() const { return rules_; }

  private:
    protocol::Json clientConfig_;
    std::vector<CropDef> crops_;
    std::vector<std::vector<VariantDef>> groups_;  // 18 groups by type index
    std::vector<RedPacketTier> redPacketTiers_;
    std::vector<YuanbaoRateDef> yuanbaoRates_;
    std::vector<int> inviteAmounts_;
    int videoMoney_ = 0;
    int videoOnceCount_ = 1;
    std::string videoAdId_;
    protocol::Json userAgreement_;
    protocol::Json abTests_;
    Rules rules_;
};

}  // namespace server
