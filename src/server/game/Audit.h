#pragma once

#include <string>
#include <vector>

#include "server/game/Content.h"
#include "server/storage/Storage.h"

namespace server {

// Checks the books of every player: each balance equals what the ledger granted minus what it charged,
// payments match the crops really paid for, automatic-sale payouts stay within the takings, withdrawals
// match their ledger entries, and every jin harvested is somewhere (warehouse, shelf, picked, stolen, paid or
// sold automatically). Returns one line per fault; empty means the books hold.
class Audit {
  public:
    static std::vector<std::string> check(Storage& storage, const Content& content);
};

}  // namespace server
