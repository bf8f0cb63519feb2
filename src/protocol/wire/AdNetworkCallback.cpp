/*
 * Builds, signs and checks the ad network's reward report. Verification has to run on the body
 * text as received, because the signature covers its exact bytes and a parsed and rewritten body
 * may differ.
 */
#include "protocol/wire/AdNetworkCallback.h"

#include "engine/crypto/Crypto.h"
#include "protocol/Json.h"

namespace protocol {

std::string AdNetworkCallback::body() const {
    Json j = Json::object();
    j["trans_id"] = transId;
    j["user_id"] = userId;
    j["event"] = event;
    j["unit_id"] = unitId;
    j["time"] = time;
    return j.dump();
}

std::optional<AdNetworkCallback> AdNetworkCallback::parse(std::string_view body) {
    try {
        const Json j = Json::parse(body);
        if (!j.is_object()) return std::nullopt;
        AdNetworkCallback report;
        report.transId = j.at("trans_id").get<std::string>();
        report.userId = j.at("user_id").get<std::int64_t>();
        report.event = j.at("event").get<int>();
        // Optional members get a default only when absent; one present with the wrong type still
        // throws and rejects the report, as a missing required member does.
        report.unitId = j.value("unit_id", std::string());
        report.time = j.value("time", std::int64_t{0});
        if (report.transId.empty() || report.transId.size() > 128 || report.userId <= 0) return std::nullopt;
        return report;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::string signAdNetworkCallback(std::string_view callbackKey, std::string_view body) {
    return engine::base64Encode(engine::hmacSha1(callbackKey, body));
}

bool verifyAdNetworkCallback(std::string_view callbackKey, std::string_view body,
                             std::string_view signature) {
    // HMAC accepts an empty key, so without this test an unset key would still yield a signature
    // that can match.
    if (callbackKey.empty()) return false;
    const std::string expected = signAdNetworkCallback(callbackKey, body);
    return engine::constantTimeEqual(expected, signature);
}

}  // namespace protocol
