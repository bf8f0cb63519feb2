#pragma once

#include <cstdint>
#include <string>

#include "server/game/Content.h"
#include "server/game/PlayerState.h"
#include "server/game/ServiceOptions.h"
#include "server/storage/Storage.h"

namespace server {

enum class Currency { money, redPacket, yuanbao, invite };

std::string_view currencyName(Currency currency);

// One player's request in progress: the loaded state, the time it happens at, and the one way balances
// change, which books every change in the ledger so that balances can be audited against it.
struct PlayerTurn {
    Storage& storage;
    const Content& content;
    const ServiceOptions& options;
    PlayerState state;
    std::int64_t nowMs = 0;
    std::int64_t day = 0;

    // Adds (or with a negative amount takes) cents; taking more than the balance is a programming fault
    // and throws std::logic_error (callers check and refuse first).
    void change(Currency currency, Cents amount, const std::string& reason);
    // The same on another player's state (an inviter's earnings), booked under that player.
    static void changeOther(Storage& storage, PlayerState& other, Currency currency, Cents amount,
                            const std::string& reason, std::int64_t nowMs);

    bool canDrawCash() const { return state.role == 1; }
    // Starts a new day's counters when the local date moved on, and counts the day as a login day.
    void renewDay();
};

Cents& balanceOf(PlayerState& state, Currency currency);
std::int64_t localDayNumber(std::int64_t nowMs, const ServiceOptions& options);
// Whole seconds (rounded up) until the next day boundary of the daily renewal.
std::int64_t secondsToNextDay(std::int64_t nowMs, const ServiceOptions& options);

}  // namespace server
