#include "server/game/PlayerState.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace server {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(BuildState, unlockMax, use)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FieldState, build, cropIndex, status, plantTime, ripeSoon)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ShelfState, build, crops)

// Written out by hand: the macro stops at 64 members.
void to_json(nlohmann::json& j, const PlayerState& s) {
    j = nlohmann::json{{"mid", s.mid},
                       {"nick", s.nick},
                       {"image", s.image},
                       {"role", s.role},
                       {"level", s.levelHundredths},
                       {"money", s.money},
                       {"red_packet", s.redPacket},
                       {"yuanbao", s.yuanbao},
                       {"invite_balance", s.inviteBalance},
                       {"invite_earned", s.inviteEarned},
                       {"satisfaction", s.satisfaction},
                       {"invite_code", s.inviteCode},
                       {"invite_mid", s.inviteMid},
                       {"first_login_shown", s.firstLoginShown},
                       {"tutorial", s.tutorial},
                       {"tutorial_start", s.tutorialStart},
                       {"activated", s.activated},
                       {"earned_for_inviter", s.earnedForInviter},
                       {"channel", s.channel},
                       {"created", s.createdMs},
                       {"last_active", s.lastActiveMs},
                       {"away", s.awayMs},
                       {"facility", s.facility},
                       {"field", s.field},
                       {"shelf", s.shelf},
                       {"crop", s.crop},
                       {"warehouse", s.warehouse},
                       {"picked", s.picked},
                       {"stolen", s.stolen},
                       {"harvested", s.harvested},
                       {"paid", s.paid},
                       {"auto_sold", s.autoSold},
                       {"day", s.day},
                       {"calls_today", s.callsToday},
                       {"auto_cash_today", s.autoCashToday},
                       {"ripe_soon_today", s.ripeSoonToday},
                       {"daily_progress", s.dailyProgress},
                       {"total_progress", s.totalProgress},
                       {"claimed", s.claimed},
                       {"video_paid_tasks", s.videoPaidTasks},
                       {"total_customer", s.totalCustomer},
                       {"total_call_customer", s.totalCallCustomer},
                       {"total_ad", s.totalAd},
                       {"total_money", s.totalMoney},
                       {"total_login_day", s.totalLoginDay},
                       {"last_login_day", s.lastLoginDay},
                       {"pending_auto_sale", s.pendingAutoSale},
                       {"pending_unlock_reward", s.pendingUnlockReward},
                       {"red_packet_tiers_paid", s.redPacketTiersPaid},
                       {"first_withdraw_done", s.firstWithdrawDone}};
}

namespace {

template <class T>
void take(const nlohmann::json& j, const char* name, T& out) {
    const auto it = j.find(name);
    if (it != j.end() && !it->is_null()) out = it->get<T>();
}

}  // namespace

void from_json(const nlohmann::json& j, PlayerState& s) {
    take(j, "mid", s.mid);
    take(j, "nick", s.nick);
    take(j, "image", s.image);
    take(j, "role", s.role);
    take(j, "level", s.levelHundredths);
    take(j, "money", s.money);
    take(j, "red_packet", s.redPacket);
    take(j, "yuanbao", s.yuanbao);
    take(j, "invite_balance", s.inviteBalance);
    take(j, "invite_earned", s.inviteEarned);
    take(j, "satisfaction", s.satisfaction);
    take(j, "invite_code", s.inviteCode);
    take(j, "invite_mid", s.inviteMid);
    take(j, "first_login_shown", s.firstLoginShown);
    take(j, "tutorial", s.tutorial);
    take(j, "tutorial_start", s.tutorialStart);
    take(j, "activated", s.activated);
    take(j, "earned_for_inviter", s.earnedForInviter);
    take(j, "channel", s.channel);
    take(j, "created", s.createdMs);
    take(j, "last_active", s.lastActiveMs);
    take(j, "away", s.awayMs);
    take(j, "facility", s.facility);
    take(j, "field", s.field);
    take(j, "shelf", s.shelf);
    take(j, "crop", s.crop);
    take(j, "warehouse", s.warehouse);
    take(j, "picked", s.picked);
    take(j, "stolen", s.stolen);
    take(j, "harvested", s.harvested);
    take(j, "paid", s.paid);
    take(j, "auto_sold", s.autoSold);
    take(j, "day", s.day);
    take(j, "calls_today", s.callsToday);
    take(j, "auto_cash_today", s.autoCashToday);
    take(j, "ripe_soon_today", s.ripeSoonToday);
    take(j, "daily_progress", s.dailyProgress);
    take(j, "total_progress", s.totalProgress);
    take(j, "claimed", s.claimed);
    take(j, "video_paid_tasks", s.videoPaidTasks);
    take(j, "total_customer", s.totalCustomer);
    take(j, "total_call_customer", s.totalCallCustomer);
    take(j, "total_ad", s.totalAd);
    take(j, "total_money", s.totalMoney);
    take(j, "total_login_day", s.totalLoginDay);
    take(j, "last_login_day", s.lastLoginDay);
    take(j, "pending_auto_sale", s.pendingAutoSale);
    take(j, "pending_unlock_reward", s.pendingUnlockReward);
    take(j, "red_packet_tiers_paid", s.redPacketTiersPaid);
    take(j, "first_withdraw_done", s.firstWithdrawDone);
}

BuildState& PlayerState::status(int typeIndex) {
    return const_cast<BuildState&>(std::as_const(*this).status(typeIndex));
}

const BuildState& PlayerState::status(int typeIndex) const {
    if (typeIndex >= 0 && typeIndex < kFacilityKinds) return facility[static_cast<std::size_t>(typeIndex)];
    if (typeIndex >= 7 && typeIndex < 7 + kFieldCount)
        return field[static_cast<std::size_t>(typeIndex - 7)].build;
    if (typeIndex >= 13 && typeIndex < 13 + kShelfCount)
        return shelf[static_cast<std::size_t>(typeIndex - 13)].build;
    if (typeIndex == kCropTypeIndex) return crop;
    throw std::out_of_range("type index " + std::to_string(typeIndex));
}

std::string writeState(const PlayerState& state) {
    nlohmann::json j;
    to_json(j, state);
    return j.dump();
}

PlayerState readState(const std::string& text) {
    try {
        const auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::invalid_argument("player state is not an object");
        PlayerState state;
        from_json(j, state);
        return state;
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("player state unreadable: ") + error.what());
    }
}

}  // namespace server
