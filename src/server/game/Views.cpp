#include "server/game/Views.h"

#include <algorithm>

#include "server/game/PublicPages.h"

namespace server {

using protocol::Json;

namespace {

Json buildStatu(int index, const BuildState& build) {
    Json j = Json::object();
    j["index"] = index;
    j["unlock_max"] = build.unlockMax;
    j["use"] = build.use;
    return j;
}

}  // namespace

Json Views::shelves(const PlayerState& state) {
    Json list = Json::array();
    for (int i = 0; i < kShelfCount; ++i) {
        const auto& shelf = state.shelf[static_cast<std::size_t>(i)];
        Json j = buildStatu(i, shelf.build);
        Json crops = Json::array();
        for (int crop : shelf.crops) crops.push_back(crop);
        j["crops"] = std::move(crops);
        list.push_back(std::move(j));
    }
    return list;
}

Json Views::gamePartInfo(const PlayerTurn& turn, bool withShelves, Cents unlockMoney) {
    const auto& s = turn.state;
    Json j = Json::object();
    j["red_packet"] = fromCents(s.redPacket);
    j["yuanbao"] = fromCents(s.yuanbao);
    j["money"] = fromCents(s.money);
    j["unlock_money"] = fromCents(unlockMoney);
    j["satisfaction"] = s.satisfaction;
    j["level"] = fromCents(s.levelHundredths);
    j["shelf"] = withShelves ? shelves(s) : Json::array();
    j["time"] = turn.nowMs;
    return j;
}

Json Views::redPacketTiers(const PlayerTurn& turn) {
    Json list = Json::array();
    const auto& tiers = turn.content.redPacketTiers();
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        Json j = Json::object();
        j["amount"] = fromCents(tiers[i].amount);
        j["stf"] = tiers[i].stf;
        j["lvl"] = tiers[i].lvl;
        j["lgd"] = tiers[i].lgd;
        j["withdraw"] = turn.state.redPacketTiersPaid.count(static_cast<int>(i)) > 0;
        list.push_back(std::move(j));
    }
    return list;
}

Json Views::gameInfos(const PlayerTurn& turn) {
    const auto& s = turn.state;
    const auto& rules = turn.content.rules();
    Json j = Json::object();
    Json facility = Json::array();
    for (int i = 0; i < kFacilityKinds; ++i)
        facility.push_back(buildStatu(i, s.facility[static_cast<std::size_t>(i)]));
    j["facility"] = std::move(facility);
    j["shelf"] = shelves(s);
    Json fields = Json::array();
    for (int i = 0; i < kFieldCount; ++i) {
        const auto& field = s.field[static_cast<std::size_t>(i)];
        Json f = buildStatu(i, field.build);
        f["crop_index"] = field.cropIndex;
        f["status"] = field.status;
        f["plant_time"] = field.plantTime;
        fields.push_back(std::move(f));
    }
    j["field"] = std::move(fields);
    j["crop"] = buildStatu(kCropTypeIndex, s.crop);
    j["total_customer"] = s.totalCustomer;
    j["total_call_customer"] = s.totalCallCustomer;
    j["total_ad"] = s.totalAd;
    j["auto_cash_times"] = std::max(0, rules.dailyAutoCashier - s.autoCashToday);
    j["ripe_soon_times"] = std::max(0, rules.dailyRipeSoon - s.ripeSoonToday);
    j["total_money"] = static_cast<std::int64_t>(s.totalMoney);
    j["total_login_day"] = s.totalLoginDay;
    j["red_packet"] = redPacketTiers(turn);
    j["time"] = turn.nowMs;
    return j;
}

Json Views::userModel(const PlayerTurn& turn, const std::string& token, bool firstLogin) {
    const auto& s = turn.state;
    Json j = Json::object();
    j["nick"] = s.nick;
    j["mid"] = s.mid;
    j["role"] = s.role;
    j["image"] = avatarUrl(turn.options, s);
    j["level"] = fromCents(s.levelHundredths);
    j["token"] = token;
    j["status"] = 0;
    j["red_packet"] = fromCents(s.redPacket);
    j["yuanbao"] = fromCents(s.yuanbao);
    j["money"] = fromCents(s.money);
    j["satisfaction"] = s.satisfaction;
    j["invite_amount"] = fromCents(s.inviteBalance);
    j["invite_code"] = s.inviteCode;
    j["invite_mid"] = s.inviteMid;
    j["share_url"] = turn.options.publicBaseUrl + "/invite?code=" + s.inviteCode;
    j["recommend"] = false;
    j["time"] = turn.nowMs;
    j["channel"] = s.channel;
    j["first_login"] = firstLogin;
    j["gameInfos"] = gameInfos(turn);
    return j;
}

Json Views::normalResult(const PlayerTurn& turn) {
    Json j = Json::object();
    j["time"] = turn.nowMs;
    j["video_ad"] = "";
    j["withdraw_value"] = 0.0f;
    j["user"] = gamePartInfo(turn, false);
    j["tip"] = "";
    return j;
}

std::string Views::avatarUrl(const ServiceOptions& options, const PlayerState& s) {
    // A player without a WeChat picture gets the one the server draws for it, so avatars are real
    // pictures everywhere they are shown.
    return s.image.empty() ? options.publicBaseUrl + PublicPages::avatarPath(s.mid) : s.image;
}

Json Views::friendOf(const ServiceOptions& options, const PlayerState& invitee) {
    Json j = Json::object();
    j["mid"] = invitee.mid;
    j["nick"] = invitee.nick;
    j["image"] = avatarUrl(options, invitee);
    j["amount"] = fromCents(invitee.earnedForInviter);
    j["active"] = invitee.activated;
    j["first_time"] = invitee.createdMs;
    return j;
}

}  // namespace server
