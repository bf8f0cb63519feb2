#pragma once

#include <string>

#include "protocol/Json.h"
#include "server/game/PlayerTurn.h"

namespace server {

// The tutorial's side of the rules. A player in it has its first crop ripen at once (until its first
// harvest), is offered the cashier first while it has none, and holds enough to plant the first crop
// and buy the unlock the tutorial asks for. New players start in it; on a local server the developer
// switch puts a player back at its start to play it again.
class Tutorial {
  public:
    // Puts the player at the tutorial's start: a crop on the first field (the one the tutorial plants)
    // is harvested now, refused when the warehouse has no room; money and satisfaction are topped up,
    // booked under `reason`. Returns whether the harvest changed the shelves.
    static bool arm(PlayerTurn& turn, const std::string& reason);
    // The developer switch's replay: only a local server accepts it, never a public one. Answers the new
    // balances (and the shelves when the harvest restocked them).
    static protocol::Json replay(PlayerTurn& turn);
};

}  // namespace server
