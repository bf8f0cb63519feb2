#pragma once

namespace protocol {

// The reason a rewarded video is shown (0 to 22), sent as the reward request's event, or an
// advertising event of the timers (100 to 103).
enum class ADEventType : int {
    BlessBag = 0,
    DailyTask = 1,
    SupplyMoneyBuild = 2,
    AutoSell = 3,
    Sparrow = 4,
    RipeSoon = 5,
    CallCustomer = 6,
    AchievementTask = 7,
    GetMoreMoney = 8,
    AutoCashier = 9,
    SupplyMoneyUnlock = 20,
    GetMoreMoneyUnlock = 21,
    GetMoreMoneyBuild = 22,
    LoadInterstitialFull = 100,
    LoadReward = 102,
    FixedTime = 103,
};

}  // namespace protocol
