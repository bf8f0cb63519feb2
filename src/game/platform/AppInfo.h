#pragma once
// The device and app information the native layer reports; it feeds the request headers, the host
// choice and the analytics records.
#include <string>
#include <string_view>

#include "protocol/Json.h"

namespace game {

struct AppInfo {
    static constexpr std::string_view recordName = "AppInfo";

    bool isDebug = false;
    std::string product;
    std::string test_host;
    std::string product_host;
    std::string os_version;
    std::string version_name;
    std::string version_code;
    std::string device_name;
    std::string brand;
    std::string channel;
    std::string device_id;
    std::string imei;
    std::string oaid;
    float screen_scale = 0;
    std::string net_type;
    std::string digit_id;
    std::string open_id;
    std::string blackbox;

    // A device id the native layer did not send falls back to the stored one; the other identifiers
    // are empty text when absent.
    void resetNullValue();
    // What non-mobile builds report instead of a phone.
    void configTest();
};

void to_json(protocol::Json& j, const AppInfo& record);
void from_json(const protocol::Json& j, AppInfo& record);

}  // namespace game
