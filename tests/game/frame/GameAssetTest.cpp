/*
 * Pins the numbers and names of the asset and sound enums. Names lead to prefab paths and back to
 * enum values, and numbers can be read from text elsewhere, so a shifted entry would silently
 * select something else. Selected entries are checked against literal values, then a sweep over
 * the whole range checks that names exist and are unique.
 */
#include "game/frame/GameAsset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/frame/GameAudioType.h"

namespace game {
namespace {

TEST(GameAssetTest, ValuesNamesAndPaths) {
    struct Case {
        GameAsset asset;
        int value;
        std::string_view name;
    };
    // The rows are spread over the range, so inserting or removing an entry in the middle shifts
    // at least one of the later numbers and fails here.
    const Case cases[] = {
        {GameAsset::Role1, 1, "Role1"},
        {GameAsset::Role12, 12, "Role12"},
        {GameAsset::TipWindow, 13, "TipWindow"},
        {GameAsset::AlertSetting, 15, "AlertSetting"},
        {GameAsset::AlertInputInviteCode, 20, "AlertInputInviteCode"},
        {GameAsset::AlertCrop, 27, "AlertCrop"},
        {GameAsset::WareHouseItemCell, 40, "WareHouseItemCell"},
        {GameAsset::AlertBlessBag, 46, "AlertBlessBag"},
        {GameAsset::ExtendIcon, 50, "ExtendIcon"},
        {GameAsset::HandGuide, 56, "HandGuide"},
        {GameAsset::RedPacket, 60, "RedPacket"},
        {GameAsset::Role, 62, "Role"},
        {GameAsset::GameMain, 67, "GameMain"},
        {GameAsset::Global, 68, "Global"},
        {GameAsset::InviteHomePage, 70, "InviteHomePage"},
        {GameAsset::InviteQRCode, 73, "InviteQRCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.asset), c.value);
        EXPECT_EQ(gameAssetName(c.asset), c.name);
        // The path is built from the enum name, for example Prefabs/AlertCrop, so renaming an
        // entry also changes which prefab is requested.
        EXPECT_EQ(assetPath(c.asset), "Prefabs/" + std::string(c.name));
        EXPECT_EQ(gameAssetFromName(c.name), c.asset);
    }
}

TEST(GameAssetTest, EveryValueHasItsOwnNameAndNumbersOutsideNameNothing) {
    std::set<std::string_view> seen;
    // Both ends belong to the range. With 73 distinct names, and with 0 and 74 unnamed, the values
    // run from 1 to 73.
    for (int value = gameAssetFirst; value <= gameAssetLast; ++value) {
        const auto asset = static_cast<GameAsset>(value);
        ASSERT_FALSE(gameAssetName(asset).empty()) << value;
        // insert() reports false in second for a name already seen, which catches duplicates.
        EXPECT_TRUE(seen.insert(gameAssetName(asset)).second) << gameAssetName(asset);
        EXPECT_EQ(gameAssetFromName(gameAssetName(asset)), asset);
    }
    EXPECT_EQ(seen.size(), 73u);
    EXPECT_EQ(gameAssetName(static_cast<GameAsset>(0)), "");
    EXPECT_EQ(gameAssetName(static_cast<GameAsset>(74)), "");
    // A value without a name falls back to its number in the path.
    EXPECT_EQ(assetPath(static_cast<GameAsset>(0)), "Prefabs/0");
    // Lookup is case-sensitive and reports failure as nullopt, unlike GameUtil::toEnum, which
    // turns an unknown name into 0.
    EXPECT_EQ(gameAssetFromName("alertCrop"), std::nullopt);
}

TEST(GameAudioTypeTest, CatalogueNamesMatchValues) {
    struct Case {
        GameAudioType type;
        int value;
        std::string_view name;
    };
    const Case cases[] = {
        {GameAudioType::bg, 0, "bg"},
        {GameAudioType::auto_call, 5, "auto_call"},
        {GameAudioType::drawRedpacket, 9, "drawRedpacket"},
        {GameAudioType::drawSuccess, 15, "drawSuccess"},
        {GameAudioType::guideContinueCall, 17, "guideContinueCall"},
        {GameAudioType::guidePlanting, 20, "guidePlanting"},
        {GameAudioType::guideUnlock, 25, "guideUnlock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_EQ(gameAudioTypeName(c.type), c.name);
        EXPECT_EQ(gameAudioTypeFromName(c.name), c.type);
    }
    std::set<std::string_view> seen;
    // Here the end is exclusive because the limit is a count, and values start at 0.
    for (int value = 0; value < gameAudioTypeCount; ++value) {
        seen.insert(gameAudioTypeName(static_cast<GameAudioType>(value)));
    }
    // A set drops repeats, so 26 entries also prove that no two sounds share a name.
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_FALSE(seen.count(""));
    // 26 is the first number past guideUnlock.
    EXPECT_EQ(gameAudioTypeName(static_cast<GameAudioType>(26)), "");
}

}  // namespace
}  // namespace game
