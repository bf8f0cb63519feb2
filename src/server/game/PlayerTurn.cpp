/*
 * Keeps a player's balances and day counters. A balance change goes from change to changeOther,
 * which finds the field through balanceOf and books a ledger row beside it. renewDay turns nowMs
 * into a local day number and resets the daily state when it differs from the stored one.
 */
#include "server/game/PlayerTurn.h"

#include <ctime>
#include <stdexcept>

namespace server {

std::string_view currencyName(Currency currency) {
    switch (currency) {
        case Currency::money:
            return "money";
        case Currency::redPacket:
            return "red_packet";
        case Currency::yuanbao:
            return "yuanbao";
        case Currency::invite:
            return "invite";
    }
    return "unknown";
}

Cents& balanceOf(PlayerState& state, Currency currency) {
    switch (currency) {
        case Currency::money:
            return state.money;
        case Currency::redPacket:
            return state.redPacket;
        case Currency::yuanbao:
            return state.yuanbao;
        case Currency::invite:
            return state.inviteBalance;
    }
    throw std::logic_error("unknown currency");
}

void PlayerTurn::changeOther(Storage& storage, PlayerState& other, Currency currency, Cents amount,
                             const std::string& reason, std::int64_t nowMs) {
    // A zero amount books no row, so callers may pass a computed zero such as videoYuanbao's.
    if (amount == 0) return;
    Cents& balance = balanceOf(other, currency);
    // Tested before the addition, so a throw leaves balance and ledger as they were.
    if (balance + amount < 0) throw std::logic_error("balance would go below zero: " + reason);
    balance += amount;
    storage.addLedger(other.mid, std::string(currencyName(currency)), amount, reason, nowMs);
}

void PlayerTurn::change(Currency currency, Cents amount, const std::string& reason) {
    changeOther(storage, state, currency, amount, reason, nowMs);
}

namespace {

std::int64_t localOffsetSeconds(std::int64_t nowMs, const ServiceOptions& options) {
    if (options.utcOffsetMinutes) return static_cast<std::int64_t>(*options.utcOffsetMinutes) * 60;
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local.tm_gmtoff;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Plain division rounds toward zero; this rounds down for positive b: floorDiv(-1, 86400) is
    // -86400 / 86400 = -1, not 0.
    return a >= 0 ? a / b : (a - b + 1) / b;
}

}  // namespace

std::int64_t localDayNumber(std::int64_t nowMs, const ServiceOptions& options) {
    return floorDiv(nowMs / 1000 + localOffsetSeconds(nowMs, options), 86400);
}

std::int64_t secondsToNextDay(std::int64_t nowMs, const ServiceOptions& options) {
    const std::int64_t localMs = nowMs + localOffsetSeconds(nowMs, options) * 1000;
    const std::int64_t intoDayMs = localMs - floorDiv(localMs, 86400000) * 86400000;
    // Adding 999 rounds up: 1 ms before midnight gives 1, midnight itself 86400, so the result is
    // never 0.
    return (86400000 - intoDayMs + 999) / 1000;
}

void PlayerTurn::renewDay() {
    day = localDayNumber(nowMs, options);
    if (state.day != day) {
        state.day = day;
        state.callsToday = 0;
        state.autoCashToday = 0;
        state.ripeSoonToday = 0;
        state.dailyProgress.clear();
        // Only daily ids are released; claimed achievements stay claimed.
        for (const auto& task : content.rules().dailyTasks) {
            state.claimed.erase(task.id);
            state.videoPaidTasks.erase(task.id);
        }
    }
    if (state.lastLoginDay != day) {
        state.lastLoginDay = day;
        state.totalLoginDay += 1;
    }
    // Set after the clear, or the new day would lose its login mark.
    state.dailyProgress[7] = 1;
}

}  // namespace server
