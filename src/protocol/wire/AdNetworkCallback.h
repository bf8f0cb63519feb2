#pragma once
// The ad network's server-to-server report of a verified rewarded play: it tells the game server which
// player watched which video to the end, under the network's own callback key (never the app's
// signing key). Only a transaction reported this way can be paid.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr std::string_view kAdNetworkCallbackPath = "/adnet/reward_verify";
inline constexpr std::string_view kAdNetworkSignatureHeader = "X-Adnet-Signature";

struct AdNetworkCallback {
    std::string transId;
    std::int64_t userId = 0;  // the player's mid, as the load configuration named it
    int event = 0;            // the ADEventType the video was shown for
    std::string unitId;
    std::int64_t time = 0;  // milliseconds since 1970-01-01 00:00 UTC

    std::string body() const;
    // nullopt when the body is not such a report.
    static std::optional<AdNetworkCallback> parse(std::string_view body);
};

// Base64 of HMAC-SHA1(callbackKey, body).
std::string signAdNetworkCallback(std::string_view callbackKey, std::string_view body);
// Compared in constant time.
bool verifyAdNetworkCallback(std::string_view callbackKey, std::string_view body, std::string_view signature);

}  // namespace protocol
