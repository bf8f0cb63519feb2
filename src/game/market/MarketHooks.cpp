#include "game/market/MarketHooks.h"

namespace game {

MarketHooks& MarketHooks::instance() {
    static MarketHooks hooks;
    return hooks;
}

}  // namespace game
