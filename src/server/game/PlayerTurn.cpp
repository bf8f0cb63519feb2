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
    if (amount == 0) return;
    Cents& balance = balanceOf(other, currency);
    if (balance + amount < 0) throw std::logic_error("balance would go below zero: " + reason);
    balance += amount;
    storage.addLedger(other.mid, std::string(currencyName(currency)), amount, reason, nowMs);
}

void PlayerTurn::change(Currency currency, Cents amount, const std::string& reason) {
    changeOther(storage, state, currency, amount, reason, nowMs);
}

std::int64_t localDayNumber(std::int64_t nowMs, const ServiceOptions& options) {
    std::int64_t offsetSeconds = 0;
    if (options.utcOffsetMinutes) {
        offsetSeconds = static_cast<std::int64_t>(*options.utcOffsetMinutes) * 60;
    } else {
        const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        offsetSeconds = local.tm_gmtoff;
    }
    const std::int64_t localSeconds = nowMs / 1000 + offsetSeconds;
    return localSeconds >= 0 ? localSeconds / 86400 : (localSeconds - 86399) / 86400;
}

void PlayerTurn::renewDay() {
    day = localDayNumber(nowMs, options);
    if (state.day != day) {
        state.day = day;
        state.callsToday = 0;
        state.autoCashToday = 0;
        state.ripeSoonToday = 0;
        state.dailyProgress.clear();
        for (const auto& task : content.rules().dailyTasks) {
            state.claimed.erase(task.id);
            state.videoPaidTasks.erase(task.id);
        }
    }
    if (state.lastLoginDay != day) {
        state.lastLoginDay = day;
        state.totalLoginDay += 1;
    }
    state.dailyProgress[7] = 1;
}

}  // namespace server
