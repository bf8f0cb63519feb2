/*
 * Raises configuration numbers that are too low, in place, and reports whether any was raised.
 */
#include "game/market/MarketConfigLimits.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

namespace {

// Only a value below the floor is logged and replaced; one equal to it stays and counts as
// unchanged.
bool atLeast(int& value, int floor, const char* member) {
    if (value >= floor) return false;
    engine::logWarn(
        fmt::format("configuration {} = {} is below {}: {} is used", member, value, floor, floor));
    value = floor;
    return true;
}

}  // namespace

bool MarketConfigLimits::clamp(protocol::GameConfig& config) {
    bool changed = false;
    changed |= atLeast(config.stranger.full_interval, 1, "stranger.full_interval");
    changed |= atLeast(config.stranger.few_interval, 1, "stranger.few_interval");
    changed |= atLeast(config.thief.interval, 1, "thief.interval");
    changed |= atLeast(config.customer.pick_crop_min, 0, "customer.pick_crop_min");
    // The lower bound has to be fixed first, as it is the floor here. With min -2 and max -5, min
    // becomes 0 and max is then raised to 0, not to -2.
    changed |=
        atLeast(config.customer.pick_crop_max, config.customer.pick_crop_min, "customer.pick_crop_max");
    changed |= atLeast(config.customer.pick_per_shelf_min, 0, "customer.pick_per_shelf_min");
    changed |= atLeast(config.customer.pick_per_shelf_max, config.customer.pick_per_shelf_min,
                       "customer.pick_per_shelf_max");
    changed |= atLeast(config.thief.pick_crop_min, 0, "thief.pick_crop_min");
    changed |= atLeast(config.thief.pick_crop_max, config.thief.pick_crop_min, "thief.pick_crop_max");
    return changed;
}

}  // namespace game
