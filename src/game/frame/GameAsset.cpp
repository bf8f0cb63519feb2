/*
 * Converts between asset numbers and names through a single table. Numbering starts at 1 while the
 * table starts at 0, so both directions shift by gameAssetFirst. assetPath builds on
 * gameAssetName, and enumFromName on gameAssetFromName, which searches the table from the front.
 */
#include "game/frame/GameAsset.h"

#include <array>

namespace game {
namespace {

// The order must follow the enumeration, since entry i names the value i + 1. Two swapped entries
// still compile but give each asset the other's name and path. Too many entries do not compile,
// while too few leave empty names at the end.
constexpr std::array<std::string_view, gameAssetLast> names = {
    "Role1",
    "Role2",
    "Role3",
    "Role4",
    "Role5",
    "Role6",
    "Role7",
    "Role8",
    "Role9",
    "Role10",
    "Role11",
    "Role12",
    "TipWindow",
    "LoginWindow",
    "AlertSetting",
    "AlertAboutMe",
    "AlertUpgrade",
    "AlertAgeSuitable",
    "AlertTestSwitch",
    "AlertInputInviteCode",
    "AlertCancellation",
    "AlertAutoSale",
    "AlertAutoSaleInfo",
    "AlertBuild",
    "BuildCellItem",
    "BuildItem",
    "AlertCrop",
    "VegeCellItem",
    "AlertDrawRecord",
    "AlertDrawRedPacket",
    "AlertDrawYuanBao",
    "AlertDrawCashSuccess",
    "AlertVideoGainCash",
    "AlertDriveBird",
    "AlertMatureFast",
    "AlertReward",
    "AlertFirstRedpacket",
    "AlertSatisfaction",
    "AlertWarehouse",
    "WareHouseItemCell",
    "AlertTask",
    "TaskCellItem",
    "AlertUnlockCrop",
    "AutoUnlockCrop",
    "AlertUnlockProp",
    "AlertBlessBag",
    "BlessBag",
    "UnlockEffect",
    "Badge",
    "ExtendIcon",
    "FieldBubble",
    "GrownCrops",
    "ShineEffect",
    "Shelf",
    "WelcomeToast",
    "HandGuide",
    "AlertCallCustomer",
    "Cash",
    "Emoji",
    "RedPacket",
    "YuanBao",
    "Role",
    "RoleChatBubble",
    "RoleIconBubble",
    "RewardMini",
    "ShareScreen",
    "GameMain",
    "Global",
    "GuideMask",
    "InviteHomePage",
    "InviteFriendDetails",
    "InviteWithdrawal",
    "InviteQRCode",
};

// Because numbering starts at 1, the last value is also the table's size. An asset appended to the
// enumeration needs its table entry and a higher gameAssetLast.
static_assert(static_cast<int>(GameAsset::InviteQRCode) == gameAssetLast);

}  // namespace

std::string_view gameAssetName(GameAsset asset) {
    const int value = static_cast<int>(asset);
    // Guards the index below: 13 reads entry 12, "TipWindow", while 0 and 74 are turned away.
    if (value < gameAssetFirst || value > gameAssetLast) return {};
    return names[static_cast<std::size_t>(value - gameAssetFirst)];
}

std::string assetPath(GameAsset asset) {
    std::string_view name = gameAssetName(asset);
    if (name.empty()) return "Prefabs/" + std::to_string(static_cast<int>(asset));
    return "Prefabs/" + std::string(name);
}

std::optional<GameAsset> gameAssetFromName(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<GameAsset>(static_cast<int>(i) + gameAssetFirst);
    }
    return std::nullopt;
}

bool enumFromName(std::string_view name, GameAsset& value) {
    auto found = gameAssetFromName(name);
    // An unknown name leaves the caller's value as it was.
    if (found) value = *found;
    return found.has_value();
}

}  // namespace game
