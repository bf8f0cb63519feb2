#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// Version information of the upgrade and audit-status answers.
struct UpgradeInfo {
    static constexpr std::string_view recordName = "UpgradeInfo";

    std::string download_url;  // The installer package.
    std::int64_t update_time = 0;
    std::string os_type;
    std::string version;          // The newest version name.
    std::string log;              // What changed.
    bool check = false;           // The installed version is under store review.
    bool need_real_name = false;  // The player must pass real-name verification.
};

void to_json(Json& j, const UpgradeInfo& record);
void from_json(const Json& j, UpgradeInfo& record);

}  // namespace protocol
