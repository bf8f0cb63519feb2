/*
 * Converts the device information to and from JSON, fills in a missing device id, and supplies
 * fixed values for builds without a phone.
 */
#include "game/platform/AppInfo.h"

#include "engine/app/Engine.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "protocol/records/RecordJson.h"

namespace game {

namespace {
// The quoted names are the JSON keys the messages use, so renaming a member is harmless while
// renaming a key breaks the exchange.
constexpr auto kFields = [](auto& r, auto& map) {
    map("isDebug", r.isDebug);
    map("product", r.product);
    map("test_host", r.test_host);
    map("product_host", r.product_host);
    map("os_version", r.os_version);
    map("version_name", r.version_name);
    map("version_code", r.version_code);
    map("device_name", r.device_name);
    map("brand", r.brand);
    map("channel", r.channel);
    map("device_id", r.device_id);
    map("imei", r.imei);
    map("oaid", r.oaid);
    map("screen_scale", r.screen_scale);
    map("net_type", r.net_type);
    map("digit_id", r.digit_id);
    map("open_id", r.open_id);
    map("blackbox", r.blackbox);
};
}  // namespace

void to_json(protocol::Json& j, const AppInfo& record) {
    protocol::writeFields(j, record, kFields);
}

void from_json(const protocol::Json& j, AppInfo& record) {
    protocol::readFields(j, record, kFields);
}

// The stored id is the one ChannelDispatch saves when a GetDeviceID answer arrives. If nothing was
// stored either, the id stays empty.
void AppInfo::resetNullValue() {
    if (device_id.empty()) device_id = GameUtil::getPrefsValue(StoreKeys::deviceId, "");
}

// Overwrites the fields in place but leaves test_host and product_host as they were.
void AppInfo::configTest() {
    isDebug = true;
    product = "tarnapp";
    os_version.clear();
    // tryCurrent can return null when no engine is running; the version name is then empty.
    engine::Engine* engine = engine::Engine::tryCurrent();
    version_name = engine ? engine->app().version : std::string();
    version_code = "1";
    device_name = "Stage Editor";
    brand = "Editor";
    channel = "parent_develop_store";
    device_id = "editor000000000";
    imei.clear();
    oaid = "oaid00000000";
    screen_scale = 3;
    net_type = "wifi";
    digit_id = "digit00000000";
    open_id.clear();
    blackbox = "blackbox00000000";
}

}  // namespace game
