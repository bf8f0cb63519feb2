// The reading and writing rules every record shares, shown on a few records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/NormalResult.h"
#include "protocol/records/Record.h"
#include "protocol/records/ShelfStatu.h"
#include "protocol/records/UserModel.h"

namespace protocol {
namespace {

using ::testing::HasSubstr;

// Parses the text as a UserModel and returns the message of the RecordError. Success gives "no
// error", so a test that expected a refusal fails with readable text. Exceptions of other types
// are not caught and fail the calling test.
std::string errorOf(std::string_view text) {
    try {
        parseRecord<UserModel>(text);
    } catch (const RecordError& error) {
        return error.what();
    }
    return "no error";
}

TEST(RecordMappingTest, AbsentNullAndUnknownMembersKeepDefaults) {
    const auto user = parseRecord<UserModel>(
        R"({"nick":null,"mid":7,"surprise":{"deep":[1,2,{"x":null}]},"money":null,"gameInfos":null})");
    // An explicit null counts as absent, so nick, money and gameInfos keep their defaults. The
    // unknown member is skipped together with everything nested in it.
    EXPECT_EQ(user.nick, "");
    EXPECT_EQ(user.mid, 7);
    EXPECT_EQ(user.money, 0.0f);
    EXPECT_EQ(user.role, UserType::normal);
    EXPECT_EQ(user.gameInfos, nullptr);
    EXPECT_EQ(parseRecord<NormalResult>("{}").user, nullptr);
}

TEST(RecordMappingTest, AbsentMemberLeavesAFilledFieldAlone) {
    UserModel user("tok");
    user.money = 55.5f;
    // from_json fills an existing object, while parseRecord returns a new one. Only members
    // present in the text are written, which is what makes partial reads possible.
    from_json(Json::parse(R"({"nick":"阿明"})"), user);
    EXPECT_EQ(user.nick, "阿明");
    EXPECT_EQ(user.money, 55.5f);
    EXPECT_EQ(user.token, "tok");
}

TEST(RecordMappingTest, NumbersAreCheckedAgainstTheFieldType) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> mid;   // expected value of the int field
        std::optional<std::int64_t> time;  // expected value of the long field
        const char* error;                 // expected message fragment when refused
    };
    // The range is probed on both sides of its edges: 2147483647 fits an int, and one more is
    // refused instead of wrapping. 3.0 passes because it has no fraction, 3.5 does not, and 1e10
    // is whole but too large. 18446744073709551615 fits only an unsigned 64-bit number and must
    // not turn into -1.
    const Case cases[] = {
        {R"({"mid":3.0})", 3, std::nullopt, nullptr},
        {R"({"mid":-2147483648})", -2147483648LL, std::nullopt, nullptr},
        {R"({"mid":2147483647})", 2147483647, std::nullopt, nullptr},
        {R"({"mid":2147483648})", std::nullopt, std::nullopt,
         "UserModel.mid: 2147483648 is out of range for int"},
        {R"({"mid":-2147483649})", std::nullopt, std::nullopt, "UserModel.mid: -2147483649 is out of range"},
        {R"({"mid":1e10})", std::nullopt, std::nullopt, "UserModel.mid: 1e+10 is out of range for int"},
        {R"({"mid":3.5})", std::nullopt, std::nullopt, "UserModel.mid: expected integer, got 3.5"},
        {R"({"mid":"5"})", std::nullopt, std::nullopt, "UserModel.mid: expected number, got string"},
        {R"({"mid":true})", std::nullopt, std::nullopt, "UserModel.mid: expected number, got boolean"},
        {R"({"time":1700000000123})", std::nullopt, 1700000000123LL, nullptr},
        {R"({"time":9223372036854775807})", std::nullopt, INT64_MAX, nullptr},
        {R"({"time":18446744073709551615})", std::nullopt, std::nullopt,
         "UserModel.time: 18446744073709551615 is out"},
        {R"({"time":[1]})", std::nullopt, std::nullopt, "UserModel.time: expected number, got array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.error) {
            EXPECT_THAT(errorOf(c.json), HasSubstr(c.error));
            // The text was refused, so parsing it again below would throw out of the test.
            continue;
        }
        const auto user = parseRecord<UserModel>(c.json);
        // An empty optional means the case makes no statement about that field.
        if (c.mid) {
            EXPECT_EQ(user.mid, *c.mid);
        }
        if (c.time) {
            EXPECT_EQ(user.time, *c.time);
        }
    }
}

TEST(RecordMappingTest, OtherWrongTypesNameRecordAndMember) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Messages grow from the inside out: each enclosing record puts its name and member in front,
    // with a zero-based index for list elements, so field[1] is the second field. The last case
    // shows that null inside a list of numbers is an error, although a null member is merely
    // skipped.
    const Case cases[] = {
        {R"({"money":"12"})", "UserModel.money: expected number, got string"},
        {R"({"nick":5})", "UserModel.nick: expected string, got number"},
        {R"({"first_login":1})", "UserModel.first_login: expected boolean, got number"},
        {R"({"gameInfos":[]})", "UserModel.gameInfos: GameInfos: expected object, got array"},
        {R"({"gameInfos":{"field":{}}})", "UserModel.gameInfos: GameInfos.field: expected array, got object"},
        {R"({"gameInfos":{"field":[{},{"status":"x"}]}})",
         "UserModel.gameInfos: GameInfos.field[1]: FieldStatu.status: expected number, got string"},
        {R"({"gameInfos":{"shelf":[{"crops":[1,null]}]}})",
         "GameInfos.shelf[0]: ShelfStatu.crops[1]: expected number, got null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_THAT(errorOf(c.json), HasSubstr(c.error));
    }
    // A whole number is fine for a float field; only the reverse, a fraction for an integer field,
    // is refused.
    EXPECT_EQ(parseRecord<UserModel>(R"({"money":7})").money, 7.0f);
}

TEST(RecordMappingTest, BrokenTextIsARecordError) {
    // Mixes text that is not JSON with valid JSON that is not an object. Both kinds have to end as
    // a RecordError naming the record, so callers need to catch only one type.
    for (const char* text : {"", "{\"mid\":", "{} trailing", "nul", "[1,2]", "\"text\"", "42"}) {
        SCOPED_TRACE(text);
        EXPECT_THAT(errorOf(text), HasSubstr("UserModel"));
    }
    EXPECT_THAT(errorOf("{\"mid\":"), HasSubstr("UserModel: invalid JSON text"));
    EXPECT_THAT(errorOf("[1,2]"), HasSubstr("UserModel: expected object, got array"));
}

TEST(RecordMappingTest, DeeplyNestedHostileTextDoesNotCrash) {
    // This is valid JSON nested 100000 levels deep. Code that recursed once per level, while
    // parsing or while destroying the value, could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THAT(errorOf(deep), HasSubstr("expected object"));
    EXPECT_THAT(errorOf(R"({"gameInfos":)" + deep + "}"), HasSubstr("UserModel.gameInfos"));
    // Unknown members may nest as deep as they like; they are never looked at.
    EXPECT_EQ(parseRecord<UserModel>(R"({"mid":1,"junk":)" + deep + "}").mid, 1);
}

TEST(RecordMappingTest, UnknownEnumerationValuesAreKept) {
    // Neither 7 nor -3 is refused or replaced by a default, and 7 is written back unchanged. Code
    // that switches on role or status therefore has to cope with values that have no enumerator.
    const auto user = parseRecord<UserModel>(R"({"role":7,"gameInfos":{"field":[{"status":-3}]}})");
    EXPECT_EQ(static_cast<int>(user.role), 7);
    EXPECT_EQ(static_cast<int>(user.gameInfos->field.at(0)->status), -3);
    EXPECT_THAT(writeRecord(user), HasSubstr(R"("role":7,)"));
}

TEST(RecordMappingTest, NullElementOfASharedListKeepsItsPlace) {
    // Has to exist before the parse, since the messages checked at the end are logged while the
    // lists are read.
    engine::LogCapture log;
    const auto config = parseRecord<GameConfig>(
        R"({"crop":[{"id":0,"name":"番茄"},null,{"id":2,"name":"红薯"}],"facility":[null,{"title":"仓库"}]})");
    ASSERT_EQ(config.crop.size(), 3u);
    // A null element becomes a default object instead of being dropped, so the third crop stays at
    // index 2 and access by position still finds the right entry.
    ASSERT_NE(config.crop[1], nullptr);
    EXPECT_EQ(config.crop[1]->name, "");
    EXPECT_EQ(config.crop[2]->name, "红薯");
    ASSERT_EQ(config.facility.size(), 2u);
    EXPECT_EQ(config.facility[1].title, "仓库");
    EXPECT_TRUE(log.contains("GameConfig.crop[1]: null element"));
    EXPECT_TRUE(log.contains("GameConfig.facility[0]: null element"));
}

TEST(RecordMappingTest, NullSharedObjectsAreLeftOutOrWrittenAsNull) {
    UserModel user;
    EXPECT_THAT(writeRecord(user), HasSubstr(R"("gameInfos":null)"));
    user.gameInfos = std::make_shared<GameInfos>();
    user.gameInfos->field = {std::make_shared<FieldStatu>(), nullptr};
    const auto back = parseRecord<UserModel>(writeRecord(user));
    ASSERT_NE(back.gameInfos, nullptr);
    // Writing drops a null list element, while a null member is written as null. Two entries went
    // in and one comes back, so elements behind a null would move up a place.
    EXPECT_EQ(back.gameInfos->field.size(), 1u);
}

TEST(RecordMappingTest, ShelfCropsNeverTravel) {
    const auto shelf = parseRecord<ShelfStatu>(
        R"({"index":1,"crops":[3,-1],"shelfCrops":[{"shelfNum":1,"posInShelf":0,"cropNum":3,"dispatched":true}]})");
    // The slot in the text is well formed but still ignored; only crops is read.
    EXPECT_TRUE(shelf.shelfCrops.empty());
    EXPECT_EQ(shelf.crops, (std::vector<int>{3, -1}));

    ShelfStatu laidOut = shelf;
    laidOut.shelfCrops.push_back(std::make_shared<ShelfCrop>(1, 0, 3, false));
    // The added slot leaves no trace in the text, so a layout held only in shelfCrops is lost on
    // writing.
    EXPECT_EQ(writeRecord(laidOut), R"({"index":1,"unlock_max":0,"use":0,"crops":[3,-1]})");
}

}  // namespace
}  // namespace protocol
