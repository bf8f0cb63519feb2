#pragma once
// Whose share card a picture is: the player id, nickname, invitation code and link, kept inside the PNG
// itself (a text chunk), so the file and its owner can never drift apart. A card whose stamp differs
// from the player now logged in (another account, another server's link) is stale and is rebuilt.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/records/UserModel.h"

namespace game {

struct ShareCardStamp {
    std::int64_t mid = 0;
    std::string nick;
    std::string code;
    std::string link;

    static ShareCardStamp of(const protocol::UserModel& user);
    bool operator==(const ShareCardStamp&) const = default;

    // The PNG with the stamp added after its header chunk; empty when `png` is not a PNG.
    std::vector<std::uint8_t> stampInto(std::span<const std::uint8_t> png) const;
    // The stamp of a PNG, or none for a picture without one (or not a PNG, or damaged).
    static std::optional<ShareCardStamp> readFrom(std::span<const std::uint8_t> png);
};

}  // namespace game
