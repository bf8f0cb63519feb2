#include "game/market/ShelfLedger.h"

#include <memory>

namespace game {

namespace {

// What the stall shows in a slot: a role's pick empties its record before the answer comes.
int heldCrop(const std::vector<protocol::ShelfStatuPtr>& held, std::size_t shelf, std::size_t slot,
             int otherwise) {
    if (shelf >= held.size() || !held[shelf]) return otherwise;
    const protocol::ShelfStatu& s = *held[shelf];
    if (slot < s.shelfCrops.size() && s.shelfCrops[slot]) return s.shelfCrops[slot]->cropNum;
    return slot < s.crops.size() ? s.crops[slot] : otherwise;
}

}  // namespace

ShelfLedger::Ticket ShelfLedger::ask() {
    return Ticket{++clock_, -1, -1, false};
}

ShelfLedger::Ticket ShelfLedger::empty(int shelf, int slot) {
    ++slots_[{shelf, slot}].onTheirWay;
    ++onTheirWay_;
    return Ticket{++clock_, shelf, slot, false};
}

ShelfLedger::Ticket ShelfLedger::emptyAny() {
    ++any_.onTheirWay;
    ++onTheirWay_;
    return Ticket{++clock_, -1, -1, true};
}

int ShelfLedger::othersOnTheirWay(const Marks& marks, bool own) {
    return marks.onTheirWay - (own ? 1 : 0);
}

bool ShelfLedger::clearOf(const Marks& marks, bool own, std::uint64_t sent) {
    // The request's own emptying does not cloud its answer; any other one on its way at any time since
    // the request was sent does (answered after it was sent, or not answered yet).
    return othersOnTheirWay(marks, own) <= 0 && marks.back < sent;
}

const ShelfLedger::Marks* ShelfLedger::marksOf(int shelf, int slot) const {
    const auto found = slots_.find({shelf, slot});
    return found == slots_.end() ? nullptr : &found->second;
}

bool ShelfLedger::speaksFor(const Ticket& ticket, int shelf, int slot) const {
    if (!clearOf(any_, ticket.emptiesAny, ticket.sent)) return false;
    const Marks* marks = marksOf(shelf, slot);
    return !marks || clearOf(*marks, ticket.shelf == shelf && ticket.slot == slot, ticket.sent);
}

bool ShelfLedger::stillClouded(const Ticket& ticket, int shelf, int slot) const {
    if (othersOnTheirWay(any_, ticket.emptiesAny) > 0) return true;
    const Marks* marks = marksOf(shelf, slot);
    return marks && othersOnTheirWay(*marks, ticket.shelf == shelf && ticket.slot == slot) > 0;
}

bool ShelfLedger::settle(const Ticket& ticket, std::vector<protocol::ShelfStatuPtr>& shelves,
                         const std::vector<protocol::ShelfStatuPtr>& held) {
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        if (!shelves[i]) continue;
        bool copied = false;
        for (std::size_t j = 0; j < shelves[i]->crops.size(); ++j) {
            const int shelf = static_cast<int>(i);
            const int slot = static_cast<int>(j);
            const int told = shelves[i]->crops[j];
            const int shown = heldCrop(held, i, j, told);
            if (shown == told) continue;
            int kept = -1;
            if (speaksFor(ticket, shelf, slot)) {
                // Nothing else emptied the slot meanwhile, so the answer is right unless it shows the slot
                // empty where the stall shows a crop and the request did not empty it itself: then it was
                // written before a restock the stall has already heard of.
                const bool ownEmptying = ticket.emptiesAny || (ticket.shelf == shelf && ticket.slot == slot);
                if (told >= 0 || shown < 0 || ownEmptying) continue;
                kept = shown;
            } else {
                // The stall and the answer disagree and either may be the older: the slot shows empty.
                // Whatever clouds it and is still on its way settles it with its own answer; otherwise a
                // fresh look will.
                if (!stillClouded(ticket, shelf, slot)) differs_ = true;
                if (told < 0) continue;
            }
            if (!copied) {
                shelves[i] = std::make_shared<protocol::ShelfStatu>(*shelves[i]);
                copied = true;
            }
            shelves[i]->crops[j] = kept;
        }
    }
    // A failed emptying request leaves the stall as it guessed (a picked slot shown empty, slots the sale
    // may have emptied), and the server may have done otherwise.
    if (shelves.empty() && (ticket.shelf >= 0 || ticket.emptiesAny)) differs_ = true;

    ++clock_;
    auto answered = [this](Marks& marks) {
        if (marks.onTheirWay > 0) {
            --marks.onTheirWay;
            --onTheirWay_;
        }
        marks.back = clock_;
    };
    if (ticket.shelf >= 0) answered(slots_[{ticket.shelf, ticket.slot}]);
    if (ticket.emptiesAny) answered(any_);

    if (!differs_ || !quiet()) return false;
    differs_ = false;
    return true;
}

}  // namespace game
