#pragma once
// The parameter of the page AlertAutoSaleInfo: the automatic cashier's takings and how long the player
// was away.
#include "protocol/records/AutoSellModel.h"
#include "protocol/records/DateDiffTime.h"

namespace game {

struct AutoSaleInfo {
    protocol::AutoSellModel model;
    protocol::DateDiffTime timeSpan;
};

}  // namespace game
