#pragma once
// Every loadable asset. A value's name is both its asset file ("Prefabs/<name>") and the object name of
// every scene object made from it, and pages are turned back into values by that name, so the names
// below are load-bearing and must match the asset catalogue exactly.

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class GameAsset : int {
    Role1 = 1,
    Role2,
    Role3,
    Role4,
    Role5,
    Role6,
    Role7,
    Role8,
    Role9,
    Role10,
    Role11,
    Role12,
    TipWindow,  // 13
    LoginWindow,
    AlertSetting,
    AlertAboutMe,
    AlertUpgrade,
    AlertAgeSuitable,
    AlertTestSwitch,
    AlertInputInviteCode,  // 20
    AlertCancellation,
    AlertAutoSale,
    AlertAutoSaleInfo,
    AlertBuild,
    BuildCellItem,
    BuildItem,
    AlertCrop,
    VegeCellItem,
    AlertDrawRecord,
    AlertDrawRedPacket,  // 30
    AlertDrawYuanBao,
    AlertDrawCashSuccess,
    AlertVideoGainCash,
    AlertDriveBird,
    AlertMatureFast,
    AlertReward,
    AlertFirstRedpacket,
    AlertSatisfaction,
    AlertWarehouse,
    WareHouseItemCell,  // 40
    AlertTask,
    TaskCellItem,
    AlertUnlockCrop,
    AutoUnlockCrop,
    AlertUnlockProp,
    AlertBlessBag,
    BlessBag,
    UnlockEffect,
    Badge,
    ExtendIcon,  // 50
    FieldBubble,
    GrownCrops,
    ShineEffect,
    Shelf,
    WelcomeToast,
    HandGuide,
    AlertCallCustomer,
    Cash,
    Emoji,
    RedPacket,  // 60
    YuanBao,
    Role,
    RoleChatBubble,
    RoleIconBubble,
    RewardMini,
    ShareScreen,
    GameMain,
    Global,
    GuideMask,
    InviteHomePage,  // 70
    InviteFriendDetails,
    InviteWithdrawal,
    InviteQRCode,
};

inline constexpr int gameAssetFirst = 1;
inline constexpr int gameAssetLast = 73;

// The value's name; empty for a number that names no asset.
std::string_view gameAssetName(GameAsset asset);

// "Prefabs/<name>". A number that names no asset gives "Prefabs/<number>", which no asset bears, so the
// failed load names the bad value.
std::string assetPath(GameAsset asset);

// The value named exactly `name` (case matters).
std::optional<GameAsset> gameAssetFromName(std::string_view name);

// Lets the generic name parser (GameUtil::toEnum) find this enumeration.
bool enumFromName(std::string_view name, GameAsset& value);

}  // namespace game
