#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace protocol {

// Every operation of the game, log and A/B-test services; the value travels nowhere but names the
// entry of the catalogue below.
enum class ApiType : int {
    login = 0,
    refreshInfo = 1,
    gameInfo = 2,
    config = 3,
    useFacility = 4,
    unlockFacility = 5,
    fieldUpdate = 6,
    oneKeyPlant = 7,
    userUpdate = 8,
    shelfUpdate = 9,
    wareHouseList = 10,
    drawRecords = 11,
    drawSlogan = 12,
    drawCashAdd = 13,
    taskList = 14,
    taskUpdate = 15,
    collectMoney = 16,
    countAdd = 17,
    fetchUnReceiveTaskCount = 18,
    changeAdID = 19,
    videoFinished = 20,
    autoSell = 21,
    drawFirst = 22,
    warehouseAdd = 23,
    inviteAdd = 24,
    inviteGet = 25,
    inviteFriend = 26,
    inviteWithdraw = 27,
    checkUpgrade = 28,
    unlockGuide = 29,
    userAgreement = 30,
    switchRole = 31,
    appAuditStatu = 32,
    yuanbaoBubbleTip = 33,
    statisticsReport = 34,
    abAllExpUrl = 35,
    abExpInfoUrl = 36,
    // A developer tool of a local server: puts the player back at the tutorial's start.
    replayTutorial = 37,
};

// Which of the three services answers an operation.
enum class HostKind { game, abTest, log };

struct ApiEntry {
    ApiType type;
    std::string_view name;
    std::string_view path;
    HostKind host;
};

// The whole catalogue in value order.
std::span<const ApiEntry> apiCatalogue();

// The entry of a value, or none for a value outside the catalogue.
const ApiEntry* findApi(ApiType type);

// The entry whose path equals `path` exactly, or none.
const ApiEntry* findApiByPath(std::string_view path);

// The path of a value; empty text for a value outside the catalogue.
std::string_view apiPath(ApiType type);

}  // namespace protocol
