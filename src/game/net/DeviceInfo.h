#pragma once
// What the request layer sends about the device: the identifying headers, the device summary and the
// host choice. The platform layer hands it over (NetworkManager::setDeviceInfo) each time it learns
// more; the request layer never asks the platform.
#include <string>

namespace game {

struct DeviceInfo {
    std::string device_id;
    std::string version_name;
    std::string version_code;
    std::string os_version;
    std::string channel;
    std::string device_name;
    std::string brand;
    std::string net_type;
    std::string product;
    std::string oaid;
    std::string imei;
    std::string blackbox;  // risk-control token ("td-black-box")
    std::string digit_id;  // DigitalUnion device id ("shumeng-did")
    // When test_host is set, the device names the game server's base URLs itself.
    std::string test_host;
    std::string product_host;
};

}  // namespace game
