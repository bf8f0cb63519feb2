#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/BuildStatu.h"
#include "protocol/records/DrawCashItem.h"
#include "protocol/records/FieldStatu.h"
#include "protocol/records/ShelfStatu.h"

namespace protocol {

// The player's farm and market state.
struct GameInfos {
    static constexpr std::string_view recordName = "GameInfos";

    std::vector<BuildStatuPtr> facility;  // The seven facility kinds, indexed by PropType 0 to 6.
    std::vector<ShelfStatuPtr> shelf;     // The five shelves, index = PropType - 13.
    std::vector<FieldStatuPtr> field;     // The six fields, index = PropType - 7.
    BuildStatuPtr crop;  // Crop kinds: `unlock_max` is the highest unlocked crop id, `use` the favoured kind.
    int total_customer = 0;
    int total_call_customer = 0;
    int total_ad = 0;
    int auto_cash_times = 0;  // Automatic-cashier uses left today.
    int ripe_soon_times = 0;  // Uses left today of the ripen-at-once offer.
    int total_money = 0;
    int total_login_day = 0;
    std::vector<DrawCashItemPtr> red_packet;  // The red-packet cash-out steps of this player.
    std::int64_t time = 0;  // Server time of the state; field growth is measured against it.
};

using GameInfosPtr = std::shared_ptr<GameInfos>;

void to_json(Json& j, const GameInfos& record);
void from_json(const Json& j, GameInfos& record);

}  // namespace protocol
