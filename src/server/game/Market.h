#pragma once

#include "protocol/Json.h"
#include "server/game/Params.h"
#include "server/game/PlayerTurn.h"

namespace server {

// The farm and the stall: fields, warehouse, shelves, customers' payments, automatic sale.
// Every operation checks against the player's state and refuses with an ApiError before changing it.
class Market {
  public:
    static protocol::Json fieldUpdate(PlayerTurn& turn, const Params& params);
    static protocol::Json oneKeyPlant(PlayerTurn& turn, const Params& params);
    static protocol::Json shelfUpdate(PlayerTurn& turn, const Params& params);
    static protocol::Json collectMoney(PlayerTurn& turn, const Params& params);
    static protocol::Json warehouseAdd(PlayerTurn& turn, const Params& params);
    static protocol::Json warehouseList(PlayerTurn& turn);
    static protocol::Json autoSell(PlayerTurn& turn);

    // Takes a field's crop into the warehouse (refused when it has no room) and ends the tutorial's
    // quick first crop; the caller checked that the crop may be taken.
    static void harvest(PlayerTurn& turn, int index);
    // Fills empty slots of the shelves in use from the warehouse, the largest stock first.
    static void restock(PlayerState& state);
    static int warehouseCapacity(const PlayerTurn& turn);
    static int warehouseTotal(const PlayerState& state);
    // Milliseconds a crop needs on this player's fields (the pipe shortens it).
    static std::int64_t growthMs(const PlayerTurn& turn, int cropId);
    // Sets up a fresh player's farm: the free first variants unlocked.
    static void initialise(PlayerTurn& turn);
};

}  // namespace server
