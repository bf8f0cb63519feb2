/*
 * Keeps one fixed table of operations and answers lookups by value or by path. Lookup by value
 * uses the enum number as the row index, while lookup by path scans the rows. The pointers and
 * views handed out refer to static data, so callers may keep them for the program's lifetime and
 * never free them.
 */
#include "protocol/wire/ApiType.h"

#include <array>

namespace protocol {

namespace {

// Row order must equal the enum values, since findApi indexes without comparing `type`: taskList
// is 14 and has to stay in row 14, counted from 0. A row out of place would silently give another
// operation's path. A new operation takes the next value, goes at the end and raises the array
// size; a size larger than the number of rows would leave zeroed entries with an empty path.
constexpr std::array<ApiEntry, 38> kCatalogue{{
    {ApiType::login, "login", "/auth/wx_login", HostKind::game},
    {ApiType::refreshInfo, "refreshInfo", "/user/refresh", HostKind::game},
    {ApiType::gameInfo, "gameInfo", "/game/info", HostKind::game},
    {ApiType::config, "config", "/config/get", HostKind::game},
    {ApiType::useFacility, "useFacility", "/facility/use", HostKind::game},
    {ApiType::unlockFacility, "unlockFacility", "/facility/unlock", HostKind::game},
    {ApiType::fieldUpdate, "fieldUpdate", "/plant/update", HostKind::game},
    {ApiType::oneKeyPlant, "oneKeyPlant", "/plant/multi", HostKind::game},
    {ApiType::userUpdate, "userUpdate", "/user/update", HostKind::game},
    {ApiType::shelfUpdate, "shelfUpdate", "/shelf/update", HostKind::game},
    {ApiType::wareHouseList, "wareHouseList", "/warehouse/list", HostKind::game},
    {ApiType::drawRecords, "drawRecords", "/withdraw/list", HostKind::game},
    {ApiType::drawSlogan, "drawSlogan", "/withdraw/system", HostKind::game},
    {ApiType::drawCashAdd, "drawCashAdd", "/withdraw/add", HostKind::game},
    {ApiType::taskList, "taskList", "/task/list", HostKind::game},
    {ApiType::taskUpdate, "taskUpdate", "/task/update", HostKind::game},
    {ApiType::collectMoney, "collectMoney", "/customer/pay", HostKind::game},
    {ApiType::countAdd, "countAdd", "/count/add", HostKind::game},
    {ApiType::fetchUnReceiveTaskCount, "fetchUnReceiveTaskCount", "/task/un_receive", HostKind::game},
    {ApiType::changeAdID, "changeAdID", "/config/change_ad_id", HostKind::game},
    {ApiType::videoFinished, "videoFinished", "/video/finish", HostKind::game},
    {ApiType::autoSell, "autoSell", "/warehouse/auto_sell", HostKind::game},
    {ApiType::drawFirst, "drawFirst", "/withdraw/first", HostKind::game},
    {ApiType::warehouseAdd, "warehouseAdd", "/warehouse/add", HostKind::game},
    {ApiType::inviteAdd, "inviteAdd", "/invite/add", HostKind::game},
    {ApiType::inviteGet, "inviteGet", "/invite/get", HostKind::game},
    {ApiType::inviteFriend, "inviteFriend", "/invite/friend", HostKind::game},
    {ApiType::inviteWithdraw, "inviteWithdraw", "/invite/withdraw", HostKind::game},
    {ApiType::checkUpgrade, "checkUpgrade", "/version/upgrade", HostKind::game},
    {ApiType::unlockGuide, "unlockGuide", "/facility/guide", HostKind::game},
    {ApiType::userAgreement, "userAgreement", "/game/agreement", HostKind::game},
    {ApiType::switchRole, "switchRole", "/user/role", HostKind::game},
    {ApiType::appAuditStatu, "appAuditStatu", "/version/get", HostKind::game},
    {ApiType::yuanbaoBubbleTip, "yuanbaoBubbleTip", "/game/yb_tip", HostKind::game},
    {ApiType::statisticsReport, "statisticsReport", "/callback/app/split", HostKind::log},
    {ApiType::abAllExpUrl, "abAllExpUrl", "/abTest/v1/experiment/user/allExps", HostKind::abTest},
    {ApiType::abExpInfoUrl, "abExpInfoUrl", "/abTest/v1/experiment/version", HostKind::abTest},
    {ApiType::replayTutorial, "replayTutorial", "/user/tutorial", HostKind::game},
}};

}  // namespace

std::span<const ApiEntry> apiCatalogue() {
    return kCatalogue;
}

const ApiEntry* findApi(ApiType type) {
    const auto value = static_cast<int>(type);
    // An enum can hold any int through a cast, so both ends are tested before indexing: 37 is the
    // last row, while 38 and -1 give null. The negative test must precede the cast to an unsigned
    // index.
    if (value < 0 || value >= static_cast<int>(kCatalogue.size())) return nullptr;
    return &kCatalogue[static_cast<std::size_t>(value)];
}

const ApiEntry* findApiByPath(std::string_view path) {
    for (const auto& entry : kCatalogue) {
        // The comparison covers the whole text, so "/task/list" is found but "/task/list/" or a
        // path with a query string is not; callers strip such parts first.
        if (entry.path == path) return &entry;
    }
    return nullptr;
}

std::string_view apiPath(ApiType type) {
    const auto* entry = findApi(type);
    return entry ? entry->path : std::string_view{};
}

}  // namespace protocol
