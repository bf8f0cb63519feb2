#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "protocol/Json.h"

namespace server {

// How one server instance runs; filled from the data folder's settings and the command line.
struct ServiceOptions {
    // Local mode: WeChat codes are not verified (each code is one player); never on for a public server.
    bool localMode = true;
    // Growth and away-time rules run this many times faster (the --fast switch).
    int fastFactor = 1;
    std::string devToken;
    // The key the ad network signs its reports of verified plays with; empty refuses every report.
    std::string adNetworkKey;
    // The version record answered by the upgrade and audit operations.
    protocol::Json versionInfo = protocol::Json::object();
    std::string auditVersion;
    // Base of the share links handed to players ("https://127.0.0.1:PORT").
    std::string publicBaseUrl = "https://127.0.0.1";
    // Milliseconds since 1970 UTC; tests put a manual clock here.
    std::function<std::int64_t()> clock;
    // Minutes east of UTC for the daily renewal; none means the machine's local zone.
    std::optional<int> utcOffsetMinutes;
};

}  // namespace server
