/*
 * Builds the address of an operation from a base URL and its path. Statistics and A/B operations
 * take their hosts from the settings, while the rest may use a base given by the device
 * information; useDev chooses between test and production in each case.
 */
#include "game/net/ApiUrls.h"

#include "engine/app/Engine.h"
#include "engine/core/Settings.h"
#include "game/net/NetworkManager.h"

namespace game {

namespace {
std::string setting(const char* key) {
    engine::Engine* engine = engine::Engine::tryCurrent();
    return engine ? engine->settings().get(key) : std::string();
}
}  // namespace

std::string ApiUrls::baseUrl(protocol::ApiType type) {
    const bool dev = NetworkManager::useDev;
    switch (type) {
        case protocol::ApiType::statisticsReport:
            return "https://" + setting(dev ? "log_test_host" : "log_host") + "/logs/auth";
        case protocol::ApiType::abAllExpUrl:
        case protocol::ApiType::abExpInfoUrl:
            return dev ? "https://" + setting("ab_test_host") + "/ab-test" : "https://" + setting("ab_host");
        default:
            break;
    }
    const DeviceInfo& info = NetworkManager::deviceInfo();
    // test_host alone decides for both variants, so product_host must be filled along with it.
    if (info.test_host.empty()) return "https://" + setting(dev ? "game_test_host" : "game_host");
    return dev ? info.test_host : info.product_host;
}

std::string ApiUrls::fullUrl(protocol::ApiType type) {
    return baseUrl(type) + std::string(protocol::apiPath(type));
}

}  // namespace game
