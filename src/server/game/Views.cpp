/*
 * Builds the JSON the client reads from a player's state, by filling shared protocol records and
 * serialising each through written. The helpers in the unnamed namespace return records, not JSON,
 * so one record can be nested in another: gameInfosRecord goes out alone or inside the user model,
 * and gamePartRecord alone or inside a normal result. The state is only read here, and the times
 * sent are the turn's own nowMs, so the parts of one answer agree.
 */
#include "server/game/Views.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "protocol/records/Friend.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/NormalResult.h"
#include "protocol/records/UserModel.h"

#include "server/game/PublicPages.h"

namespace server {

using protocol::Json;

namespace {

// Everything the client reads is written through the shared records, so a member name or type cannot
// differ between the two sides.
template <class R>
Json written(const R& record) {
    // The call to to_json is unqualified, so argument-dependent lookup finds the overload in the
    // record's own namespace. A record type without one fails to compile.
    Json j;
    to_json(j, record);
    return j;
}

// A template because shelf, field and plain build records are all filled here; a record needs only
// the members index, unlock_max and use.
template <class R>
void setBuildStatu(R& record, int index, const BuildState& build) {
    record.index = index;
    record.unlock_max = build.unlockMax;
    record.use = build.use;
}

protocol::BuildStatuPtr buildStatu(int index, const BuildState& build) {
    auto record = std::make_shared<protocol::BuildStatu>();
    setBuildStatu(*record, index, build);
    return record;
}

// Puts every shelf in the list, used or not, so a shelf's position in the list equals its index.
std::vector<protocol::ShelfStatuPtr> shelfRecords(const PlayerState& state) {
    std::vector<protocol::ShelfStatuPtr> list;
    for (int i = 0; i < kShelfCount; ++i) {
        const auto& shelf = state.shelf[static_cast<std::size_t>(i)];
        auto record = std::make_shared<protocol::ShelfStatu>();
        setBuildStatu(*record, i, shelf.build);
        record->crops.assign(shelf.crops.begin(), shelf.crops.end());
        list.push_back(std::move(record));
    }
    return list;
}

// unlockMoney comes from the caller because it belongs to the operation being answered, not to the
// stored state.
protocol::GamePartInfo gamePartRecord(const PlayerTurn& turn, bool withShelves, Cents unlockMoney) {
    const auto& s = turn.state;
    protocol::GamePartInfo record;
    record.red_packet = fromCents(s.redPacket);
    record.yuanbao = fromCents(s.yuanbao);
    record.money = fromCents(s.money);
    record.unlock_money = fromCents(unlockMoney);
    record.satisfaction = s.satisfaction;
    // The level is kept in hundredths like the money, so the same conversion serves both.
    record.level = fromCents(s.levelHundredths);
    // Without shelves the record keeps its default shelf member, which spares short answers the
    // whole list.
    if (withShelves) record.shelf = shelfRecords(s);
    record.time = turn.nowMs;
    return record;
}

// Paid tiers are remembered by their position in the content's list: a paid set of 0 and 2 marks
// the first and third tier. Reordering the tiers would therefore move the marks to other tiers.
std::vector<protocol::DrawCashItemPtr> redPacketRecords(const PlayerTurn& turn) {
    std::vector<protocol::DrawCashItemPtr> list;
    const auto& tiers = turn.content.redPacketTiers();
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        list.push_back(std::make_shared<protocol::DrawCashItem>(
            fromCents(tiers[i].amount), tiers[i].stf, tiers[i].lvl, tiers[i].lgd,
            turn.state.redPacketTiersPaid.count(static_cast<int>(i)) > 0));
    }
    return list;
}

// The full picture of the stall: every facility, shelf and field, the crop state, the running
// totals and what is left of the daily allowances.
protocol::GameInfos gameInfosRecord(const PlayerTurn& turn) {
    const auto& s = turn.state;
    const auto& rules = turn.content.rules();
    protocol::GameInfos record;
    for (int i = 0; i < kFacilityKinds; ++i)
        record.facility.push_back(buildStatu(i, s.facility[static_cast<std::size_t>(i)]));
    record.shelf = shelfRecords(s);
    for (int i = 0; i < kFieldCount; ++i) {
        const auto& field = s.field[static_cast<std::size_t>(i)];
        auto f = std::make_shared<protocol::FieldStatu>();
        setBuildStatu(*f, i, field.build);
        f->crop_index = field.cropIndex;
        // The cast copies the number unchanged, so the state's status values must stay equal to
        // those of PlantStatu.
        f->status = static_cast<protocol::PlantStatu>(field.status);
        f->plant_time = field.plantTime;
        record.field.push_back(std::move(f));
    }
    // Crops share a single build state, so the index here is the fixed crop type index instead of
    // a position in a list.
    record.crop = buildStatu(kCropTypeIndex, s.crop);
    record.total_customer = s.totalCustomer;
    record.total_call_customer = s.totalCallCustomer;
    record.total_ad = s.totalAd;
    // What is left today, never below zero: with an allowance of 5 and 7 already used, the client
    // gets 0 and not -2. This can happen when the allowance is lowered in the rules.
    record.auto_cash_times = std::max(0, rules.dailyAutoCashier - s.autoCashToday);
    record.ripe_soon_times = std::max(0, rules.dailyRipeSoon - s.ripeSoonToday);
    // The record holds a 32-bit int, so a larger total stops at the limit: 3000000000 is sent as
    // 2147483647 instead of wrapping to a negative number.
    record.total_money = static_cast<int>(std::clamp<std::int64_t>(s.totalMoney, 0, INT32_MAX));
    record.total_login_day = s.totalLoginDay;
    record.red_packet = redPacketRecords(turn);
    record.time = turn.nowMs;
    return record;
}

}  // namespace

Json Views::shelves(const PlayerState& state) {
    Json list = Json::array();
    for (const auto& shelf : shelfRecords(state)) list.push_back(written(*shelf));
    return list;
}

Json Views::gamePartInfo(const PlayerTurn& turn, bool withShelves, Cents unlockMoney) {
    return written(gamePartRecord(turn, withShelves, unlockMoney));
}

Json Views::redPacketTiers(const PlayerTurn& turn) {
    Json list = Json::array();
    for (const auto& tier : redPacketRecords(turn)) list.push_back(written(*tier));
    return list;
}

Json Views::gameInfos(const PlayerTurn& turn) {
    return written(gameInfosRecord(turn));
}

Json Views::userModel(const PlayerTurn& turn, const std::string& token, bool firstLogin) {
    const auto& s = turn.state;
    protocol::UserModel record(token);
    record.nick = s.nick;
    record.mid = static_cast<int>(s.mid);
    record.role = static_cast<protocol::UserType>(s.role);
    record.image = avatarUrl(turn.options, s);
    record.level = fromCents(s.levelHundredths);
    record.status = 0;
    record.red_packet = fromCents(s.redPacket);
    record.yuanbao = fromCents(s.yuanbao);
    record.money = fromCents(s.money);
    record.satisfaction = s.satisfaction;
    record.invite_amount = fromCents(s.inviteBalance);
    record.invite_code = s.inviteCode;
    record.invite_mid = s.inviteMid;
    // The base address is joined as it is, so it must not end in a slash. The path and the code
    // parameter must match what the front end's invite page reads.
    record.share_url = turn.options.publicBaseUrl + "/invite?code=" + s.inviteCode;
    record.recommend = false;
    record.time = turn.nowMs;
    record.channel = s.channel;
    record.first_login = firstLogin;
    record.gameInfos = std::make_shared<protocol::GameInfos>(gameInfosRecord(turn));
    return written(record);
}

// The short answer: the time and the player's balances, with no shelves and an unlock price of 0.
Json Views::normalResult(const PlayerTurn& turn) {
    protocol::NormalResult record;
    record.time = turn.nowMs;
    record.user = std::make_shared<protocol::GamePartInfo>(gamePartRecord(turn, false, 0));
    return written(record);
}

std::string Views::avatarUrl(const ServiceOptions& options, const PlayerState& s) {
    // A player without a WeChat picture gets the one the server draws for it, so avatars are real
    // pictures everywhere they are shown.
    return s.image.empty() ? options.publicBaseUrl + PublicPages::avatarPath(s.mid) : s.image;
}

// Takes the invitee's state, not the inviter's: the amount is what this one friend has earned for
// the inviter, and is stored with the friend.
Json Views::friendOf(const ServiceOptions& options, const PlayerState& invitee) {
    protocol::Friend record;
    record.mid = static_cast<int>(invitee.mid);
    record.nick = invitee.nick;
    record.image = avatarUrl(options, invitee);
    record.amount = fromCents(invitee.earnedForInviter);
    record.active = invitee.activated;
    record.first_time = invitee.createdMs;
    return written(record);
}

}  // namespace server
