#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/ShelfStatu.h"

namespace protocol {

// The new balances most operations answer with.
struct GamePartInfo {
    static constexpr std::string_view recordName = "GamePartInfo";

    float red_packet = 0;
    float yuanbao = 0;
    float money = 0;
    float unlock_money = 0;  // Money granted by an unlock.
    int satisfaction = 0;
    float level = 0;
    std::vector<ShelfStatuPtr> shelf;  // New shelf state when the operation changed it; empty otherwise.
    std::int64_t time = 0;             // Server time of the answer.

    GamePartInfo() = default;
    GamePartInfo(float red_packet, float yuanbao, float money, float level, int satisfaction)
        : red_packet(red_packet), yuanbao(yuanbao), money(money), satisfaction(satisfaction), level(level) {}
};

using GamePartInfoPtr = std::shared_ptr<GamePartInfo>;

void to_json(Json& j, const GamePartInfo& record);
void from_json(const Json& j, GamePartInfo& record);

}  // namespace protocol
