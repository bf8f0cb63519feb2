#pragma once
// What the two cash-out pages decide before asking the server: whether a red-packet step's conditions
// hold (tested in a fixed order, the first unmet one explained to the player) and which gold-ingot rate
// tier a satisfaction earns.
#include <string>
#include <vector>

#include "protocol/records/DrawCashItem.h"
#include "protocol/records/UserModel.h"
#include "protocol/records/YuanbaoRate.h"

namespace game {

class DrawCashRules {
  public:
    struct Verdict {
        bool met = false;
        std::string condition;  // the sentence under the step buttons
        std::string ratio;      // the fraction beside the bar
        float fill = 0;         // the bar, a plain quotient (the image clamps it)
    };
    // Balance, then login days, then satisfaction, then level.
    static Verdict check(const protocol::DrawCashItem& step, const protocol::UserModel& user,
                         int totalLoginDay);

    // Tier 0 unless the satisfaction is above it; then the last tier in order whose threshold it reaches.
    // None for an empty list.
    static const protocol::YuanbaoRate* rateFor(const std::vector<protocol::YuanbaoRate>& rates,
                                                int satisfaction);

    DrawCashRules() = delete;
};

}  // namespace game
