/*
 * Checks saving, reading and removing preferences through GameUtil's static functions, which work
 * on whichever store was bound last. Most tests run on an in-memory store that the fixture binds
 * and unbinds, and some read or plant raw values in that store to pin the stored format. The type
 * of the default passed to a read selects the kind of value looked for, and the default itself
 * comes back when nothing usable is found. The last test opens a real file twice to show that a
 * value outlives its store object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/GameUtil.h"
#include "protocol/records/UserModel.h"

namespace game {
namespace {

// The fixture owns the store while GameUtil is handed a bare pointer to it. TearDown unbinds
// before the member is destroyed, since GameUtil would otherwise keep a dangling pointer into the
// next test. Googletest builds a new fixture object per test, so each one opens its own store.
class GameUtilPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { GameUtil::bindStore(store.get()); }
    void TearDown() override { GameUtil::bindStore(nullptr); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(":memory:");
};

TEST_F(GameUtilPrefsTest, FreshInstallReadsTheDefaults) {
    EXPECT_TRUE(GameUtil::getPrefsValue(StoreKeys::isAudit, true));
    EXPECT_FALSE(GameUtil::getPrefsValue(StoreKeys::showNoticeSetting, false));
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::deviceId, ""), "");
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::callCount, 1), 1);
    // The braces matter: a plain 0 would be an int and ask for a different kind of value than the
    // 64-bit one this key holds.
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::lastFetchSloganTime, std::int64_t{0}), 0);
    EXPECT_EQ(GameUtil::getPrefsValue(TestType::needRealName, -1), -1);
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::userInfo, protocol::UserModel{}).token, "");
}

TEST_F(GameUtilPrefsTest, EachKindReadsBackWhatWasSaved) {
    const std::int64_t serverTime = 1'717'171'717'171;  // beyond 32 bits
    ASSERT_TRUE(GameUtil::savePrefsValue(StoreKeys::useDev, 2));
    ASSERT_TRUE(GameUtil::savePrefsValue(StoreKeys::autoServiceTime, 117.5f));
    ASSERT_TRUE(GameUtil::savePrefsValue(StoreKeys::isAudit, false));
    ASSERT_TRUE(GameUtil::savePrefsValue(StoreKeys::deviceId, "dev-42"));
    ASSERT_TRUE(GameUtil::savePrefsValue(StoreKeys::lastFetchSloganTime, serverTime));
    ASSERT_TRUE(GameUtil::savePrefsValue("negativeLong", std::int64_t{-9'000'000'000}));
    // The smallest 64-bit value has no positive counterpart, so parsing the digits first and
    // negating afterwards would overflow.
    ASSERT_TRUE(GameUtil::savePrefsValue("minLong", std::numeric_limits<std::int64_t>::min()));
    ASSERT_TRUE(GameUtil::savePrefsValue("tenth", 0.1));
    // The largest finite double, like 0.1 above, has to come back bit for bit, which needs up to
    // 17 significant digits in the stored text.
    ASSERT_TRUE(GameUtil::savePrefsValue("huge", 1.7976931348623157e308));

    // Defaults here differ from what was saved, so a read that fell back to its default would fail
    // the check.
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::useDev, 0), 2);
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::autoServiceTime, 0.0f), 117.5f);
    EXPECT_FALSE(GameUtil::getPrefsValue(StoreKeys::isAudit, true));
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::deviceId, std::string()), "dev-42");
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::lastFetchSloganTime, std::int64_t{0}), serverTime);
    // 64-bit integers are kept as decimal text, not in the integer form that getInt reads.
    EXPECT_EQ(store->getString("lastFetchSloganTime"), "1717171717171");
    EXPECT_EQ(GameUtil::getPrefsValue("negativeLong", std::int64_t{0}), -9'000'000'000);
    EXPECT_EQ(GameUtil::getPrefsValue("minLong", std::int64_t{0}), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(GameUtil::getPrefsValue("tenth", 0.0), 0.1);
    EXPECT_EQ(GameUtil::getPrefsValue("huge", 0.0), 1.7976931348623157e308);
}

TEST_F(GameUtilPrefsTest, BoolIsTheIntegerOneOrZero) {
    GameUtil::savePrefsValue(StoreKeys::showNoticeSetting, true);
    EXPECT_EQ(store->getInt("showNoticeSetting"), 1);
    EXPECT_TRUE(GameUtil::getPrefsValue(StoreKeys::showNoticeSetting, false));

    GameUtil::savePrefsValue(StoreKeys::showNoticeSetting, false);
    EXPECT_EQ(store->getInt("showNoticeSetting"), 0);

    // Anything greater than 0 reads as true.
    store->setInt("firstLogin", 7);
    // The default is the opposite of the expected answer here and in the -1 case below, which
    // proves that the stored number decided.
    EXPECT_TRUE(GameUtil::getPrefsValue(TestType::firstLogin, false));
    store->setInt("firstLogin", -1);
    EXPECT_FALSE(GameUtil::getPrefsValue(StoreKeys::firstLogin, true));
}

TEST_F(GameUtilPrefsTest, TheTwoFirstLoginKeysNameOneValue) {
    // Both constants resolve to the key "firstLogin", so a value saved through one is visible
    // through the other.
    GameUtil::savePrefsValue(TestType::firstLogin, true);
    EXPECT_TRUE(GameUtil::getPrefsValue(StoreKeys::firstLogin, false));
}

TEST_F(GameUtilPrefsTest, AKeyReadWithAnotherKindReadsAsTheDefault) {
    GameUtil::savePrefsValue(StoreKeys::lastShowPlayTipTime, std::int64_t{1234});
    // The 64-bit value sits in the store as text, so an int read doesn't find it and gives 9.
    // Likewise the int 3 isn't converted to 3.0f below. Changing the type used for a key therefore
    // makes values saved earlier read as the default.
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::lastShowPlayTipTime, 9), 9);
    GameUtil::savePrefsValue(StoreKeys::callCount, 3);
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::callCount, 0.5f), 0.5f);
}

TEST_F(GameUtilPrefsTest, RecordsAreStoredAsTheirJson) {
    protocol::UserModel user("token-abc");
    user.nick = "菜农";
    user.money = 12.5f;
    // Five billion doesn't fit in 32 bits, so the JSON round trip has to keep this id as a 64-bit
    // number.
    user.invite_mid = 5'000'000'000;
    ASSERT_TRUE(GameUtil::savePrefsValue(StoreKeys::userInfo, user));

    // The fallback text is valid JSON, so a missing record gets past the parse and shows up as a
    // failure in the lookups below.
    const auto stored = protocol::Json::parse(store->getString("userInfo").value_or("null"));
    EXPECT_EQ(stored.at("token"), "token-abc");
    EXPECT_EQ(stored.at("nick"), "菜农");

    const auto back = GameUtil::getPrefsValue(StoreKeys::userInfo, protocol::UserModel{});
    EXPECT_EQ(back.token, "token-abc");
    EXPECT_EQ(back.nick, "菜农");
    EXPECT_EQ(back.money, 12.5f);
    EXPECT_EQ(back.invite_mid, 5'000'000'000);

    // Passing an empty shared pointer as the default asks for the record in shared form; a
    // non-null result can only have come from the store.
    const auto shared = GameUtil::getPrefsValue(StoreKeys::userInfo, protocol::UserModelPtr{});
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->token, "token-abc");

    // A shared record that is absent is not saved over the stored one.
    engine::LogCapture log;
    EXPECT_FALSE(GameUtil::savePrefsValue(StoreKeys::userInfo, protocol::UserModelPtr{}));
    EXPECT_TRUE(log.contains("userInfo"));
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::userInfo, protocol::UserModel{}).token, "token-abc");
}

TEST_F(GameUtilPrefsTest, RemovingOneKeyOrAll) {
    GameUtil::savePrefsValue(StoreKeys::userInfo, protocol::UserModel("t"));
    GameUtil::savePrefsValue(StoreKeys::deviceId, "dev");
    // An integer is saved beside the text values so that clearing everything is tried on both
    // kinds.
    GameUtil::savePrefsValue(TestType::needRealName, 1);
    GameUtil::savePrefsValue(StoreKeys::useDev, 2);

    GameUtil::removePrefsValue(StoreKeys::userInfo);
    EXPECT_FALSE(store->hasKey("userInfo"));
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::deviceId, ""), "dev");

    // Without a key, the call clears the whole store, whichever enum the keys came from.
    GameUtil::removePrefsValue();
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::deviceId, ""), "");
    EXPECT_EQ(GameUtil::getPrefsValue(TestType::needRealName, -1), -1);
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::useDev, 0), 0);
}

// A damaged store must not stop the game from starting: the value reads as the default, and the log
// names the key but never the stored text (the player record holds the login token).
TEST_F(GameUtilPrefsTest, UnreadableStoredTextReadsAsTheDefaultWithAWarning) {
    struct Case {
        const char* key;
        const char* text;
    };
    // The numbers fail through trailing letters, missing digits or a size beyond the 64-bit
    // maximum of about 9.2e18. The records fail as cut-off JSON, as a token of the wrong type and
    // as an array where an object is needed.
    const Case cases[] = {
        {"lastFetchSloganTime", "12abc"},
        {"lastShowPlayTipTime", ""},
        {"lastFetchSloganTime", "99999999999999999999"},
        {"someDouble", "zero point one"},
        {"userInfo", "{\"token\":\"secret-token\""},
        {"userInfo", "{\"token\":5}"},
        {"userInfo", "[\"secret-token\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Writes straight to the store, because a save through GameUtil would produce well-formed
        // text.
        store->setString(c.key, c.text);
        // A new capture per pass keeps the entries of earlier cases out of the checks below.
        engine::LogCapture log;
        // Wrapping the key in a string_view compares characters; == on two char pointers would
        // compare addresses.
        if (std::string_view(c.key) == "userInfo") {
            EXPECT_EQ(GameUtil::getPrefsValue(c.key, protocol::UserModel("fallback")).token, "fallback");
            EXPECT_EQ(GameUtil::getPrefsValue(c.key, protocol::UserModelPtr{}), nullptr);
        } else if (std::string_view(c.key) == "someDouble") {
            EXPECT_EQ(GameUtil::getPrefsValue(c.key, 2.5), 2.5);
        } else {
            EXPECT_EQ(GameUtil::getPrefsValue(c.key, std::int64_t{-3}), -3);
        }
        // Stops the test here if nothing was logged, as front() on an empty list is undefined.
        ASSERT_FALSE(log.entries().empty());
        EXPECT_EQ(log.entries().front().level, engine::LogLevel::Warn);
        EXPECT_TRUE(log.contains(c.key));
        EXPECT_FALSE(log.contains("secret-token"));
    }
}

TEST_F(GameUtilPrefsTest, WithoutAStoreReadsGiveDefaultsAndSavesFail) {
    // Unbinds early, while the fixture's store stays open for the last check. TearDown unbinding a
    // second time does no harm.
    GameUtil::bindStore(nullptr);
    engine::LogCapture log;
    EXPECT_TRUE(GameUtil::getPrefsValue(StoreKeys::isAudit, true));
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::userInfo, protocol::UserModel{}).token, "");
    EXPECT_FALSE(GameUtil::savePrefsValue(StoreKeys::callCount, 3));
    EXPECT_TRUE(log.contains("callCount"));
    // Both forms of removal have to return quietly when no store is bound.
    GameUtil::removePrefsValue();
    GameUtil::removePrefsValue(StoreKeys::userInfo);
    EXPECT_FALSE(store->hasKey("callCount"));
}

TEST(GameUtilPrefsFileTest, ASaveIsOnTheDeviceWhenItReturns) {
    // The process id keeps test runs that happen at the same time in separate folders. An id can
    // be reused, so leftovers are deleted first. The folder isn't created here, which means open()
    // has to make it.
    const auto folder =
        std::filesystem::temp_directory_path() / ("vegstall-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "prefs.db").string();
    {
        auto store = engine::KeyValueStore::open(path);
        GameUtil::bindStore(store.get());
        GameUtil::savePrefsValue(StoreKeys::lastShowPlayTipTime, std::int64_t{1'700'000'000});
        // Unbinding comes before the closing brace destroys the store, so GameUtil never points at
        // a dead object. The second open then has nothing but the file to read from.
        GameUtil::bindStore(nullptr);
    }
    auto reopened = engine::KeyValueStore::open(path);
    GameUtil::bindStore(reopened.get());
    EXPECT_EQ(GameUtil::getPrefsValue(StoreKeys::lastShowPlayTipTime, std::int64_t{0}), 1'700'000'000);
    GameUtil::bindStore(nullptr);
    // Closes the store before its folder is deleted.
    reopened.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace game
