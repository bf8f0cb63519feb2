#pragma once
// Which shelf slots a server answer may speak for.
//
// The server runs the market's requests one after another, but they travel on several connections: a
// request sent while a pick of some slot is on its way may run before or after that pick, and the
// answers reach the market in any order. An answer the server wrote before a pick ran still shows the
// picked crop; taken as it is, it would put that crop back on the stall, and the next customer would be
// sent for a crop the server no longer has there (and refuses, with a toast).
//
// So every request whose answer carries shelves takes a ticket when it is sent and brings it back with
// its answer, or with nothing when it failed. A slot loses its crop only to a request the market sends
// and tracks (a pick or a steal of that slot, the automatic sale of any); it gains one whenever the server
// restocks it, which many requests do. An answer speaks for a slot when nothing that empties it was on its
// way at any time between the request's send and its answer: then the slot can only have been filled
// since the server wrote it, and the answer is taken unless it shows empty what the stall already shows
// restocked. Otherwise the slot shows a crop only where the stall and the answer agree on it; where they
// differ it shows empty, since sending a customer to a crop that may be gone costs a refused pick, while
// an empty slot that may hold a crop only waits. A slot being picked therefore shows empty until its own
// pick is answered, and only one pick of a slot is ever on its way.
//
// Whenever a guess may leave the stall otherwise than the server has it (an answer disagreed with the
// stall and nothing that could settle the slot is on its way, or an emptying request failed), settle()
// says so once nothing that empties a slot is on its way any more: one fresh look then tells how the
// shelves are.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "protocol/records/ShelfStatu.h"

namespace game {

class ShelfLedger {
  public:
    struct Ticket {
        std::uint64_t sent = 0;
        int shelf = -1;  // the slot this request empties itself, if any
        int slot = -1;
        bool emptiesAny = false;  // the automatic sale
    };

    // A request that empties no slot itself (a harvest, a refresh, a thief's crop given back).
    Ticket ask();
    // A pick or a steal of one slot.
    Ticket empty(int shelf, int slot);
    // The automatic sale: it may empty any slot.
    Ticket emptyAny();

    // The answer to `ticket` arrived with `shelves` (none for a failure). For each slot the answer cannot
    // speak for, writes into `shelves` what the stall is to show there (see above), given `held` (the
    // stall now); changed shelves are copies, the answer's own records are left alone. True when the stall
    // may now differ from the server and nothing that empties a slot is on its way: time for a fresh look.
    // Every ticket is settled exactly once.
    bool settle(const Ticket& ticket, std::vector<protocol::ShelfStatuPtr>& shelves,
                const std::vector<protocol::ShelfStatuPtr>& held);

    // Nothing that empties a slot is on its way.
    bool quiet() const { return onTheirWay_ == 0; }

  private:
    struct Marks {
        int onTheirWay = 0;      // requests emptying this slot, sent and not answered
        std::uint64_t back = 0;  // when the last of them was answered
    };
    const Marks* marksOf(int shelf, int slot) const;
    bool speaksFor(const Ticket& ticket, int shelf, int slot) const;
    // Something other than the ticket's own request that empties the slot is still on its way.
    bool stillClouded(const Ticket& ticket, int shelf, int slot) const;
    static int othersOnTheirWay(const Marks& marks, bool own);
    static bool clearOf(const Marks& marks, bool own, std::uint64_t sent);

    std::uint64_t clock_ = 0;  // counts sends and answers: their order is all that matters
    std::map<std::pair<int, int>, Marks> slots_;
    Marks any_;
    int onTheirWay_ = 0;
    bool differs_ = false;
};

}  // namespace game
