/*
 * Keeps the one shared set of hooks and picks the device id, an installed hook going first.
 */
#include "game/market/MarketHooks.h"

#include "game/platform/PlatformManager.h"

namespace game {

MarketHooks& MarketHooks::instance() {
    static MarketHooks hooks;
    return hooks;
}

std::string MarketHooks::uid() const {
    if (deviceId) return deviceId();
    return PlatformManager::instance().appInfo.device_id;
}

}  // namespace game
