/*
 * Checks the player-side records: the user with its nested game status, partial balance updates,
 * constructors, cloning, ordering and the answer records. The round trips parse JSON text, write
 * the record back and compare the text, which covers member names, order and values at once. Other
 * tests build objects in code to pin argument order and independence of copies. UserModel holds
 * its GameInfos through a shared pointer, so the partial update is checked for both the identity
 * and the content of that object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protocol/records/AutoSellModel.h"
#include "protocol/records/DateDiffTime.h"
#include "protocol/records/DrawRecordList.h"
#include "protocol/records/DrawSlogan.h"
#include "protocol/records/FriendList.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/InviteAddResult.h"
#include "protocol/records/InviteModel.h"
#include "protocol/records/NormalResult.h"
#include "protocol/records/Record.h"
#include "protocol/records/StatisticsFacility.h"
#include "protocol/records/TaskCount.h"
#include "protocol/records/TaskList.h"
#include "protocol/records/UnlockGuide.h"
#include "protocol/records/Upgrade.h"
#include "protocol/records/UserModel.h"
#include "protocol/records/UserNormalData.h"
#include "protocol/records/WarehouseList.h"

namespace protocol {
namespace {

// Every member of the player record, in field order; times lie beyond 2^32.
constexpr const char* kUser = R"({
  "nick": "菜农小王", "mid": 10086, "role": 1, "image": "https://img.example/a.png", "level": 3.25,
  "token": "tok-abc", "status": 1, "red_packet": 0.3, "yuanbao": 12.0, "money": 1520.5, "satisfaction": 240,
  "invite_amount": 1.5, "invite_code": "VX8K2", "invite_mid": 5000000000, "share_url": "https://share.example/VX8K2",
  "recommend": true, "time": 1700000000123, "channel": "huawei", "first_login": false,
  "gameInfos": {
    "facility": [{"index": 0, "unlock_max": 1, "use": 1}, {"index": 1, "unlock_max": -1, "use": -1}],
    "shelf": [{"index": 0, "unlock_max": 0, "use": 0, "crops": [0, 1, -1, 2]}],
    "field": [{"index": 0, "unlock_max": 0, "use": 0, "crop_index": 3, "status": 2, "plant_time": 1699999990000}],
    "crop": {"index": 0, "unlock_max": 4, "use": 2},
    "total_customer": 12, "total_call_customer": 3, "total_ad": 2, "auto_cash_times": 1, "ripe_soon_times": 2,
    "total_money": 3000, "total_login_day": 5,
    "red_packet": [{"amount": 0.3, "stf": 0, "lvl": 0, "lgd": 1, "withdraw": true}],
    "time": 1700000000456
  }
})";

TEST(PlayerStateTest, UserRoundTripKeepsEveryMemberInOrder) {
    const auto user = parseRecord<UserModel>(kUser);
    // Parsing and dumping the literal removes its line breaks and spacing, leaving only real
    // differences in members, order or values.
    EXPECT_EQ(writeRecord(user), Json::parse(kUser).dump());

    // Enumerations travel as plain numbers: role 1 reads as drawCash, and the field status 2
    // further down reads as Riped.
    EXPECT_EQ(user.role, UserType::drawCash);
    EXPECT_EQ(user.red_packet, 0.3f);
    // 5000000000 lies above 2147483647, so this id needs a 64-bit field, unlike mid.
    EXPECT_EQ(user.invite_mid, 5'000'000'000LL);
    EXPECT_EQ(user.time, 1'700'000'000'123LL);
    ASSERT_NE(user.gameInfos, nullptr);
    const GameInfos& infos = *user.gameInfos;
    EXPECT_EQ(infos.time, 1'700'000'000'456LL);
    EXPECT_EQ(infos.facility.at(1)->unlock_max, -1);
    EXPECT_EQ(infos.shelf.at(0)->crops, (std::vector<int>{0, 1, -1, 2}));
    EXPECT_EQ(infos.field.at(0)->status, PlantStatu::Riped);
    EXPECT_EQ(infos.field.at(0)->plant_time, 1'699'999'990'000LL);
    EXPECT_EQ(infos.field.at(0)->crop_index, 3);
    EXPECT_EQ(infos.crop->unlock_max, 4);
    EXPECT_EQ(infos.ripe_soon_times, 2);
    EXPECT_TRUE(infos.red_packet.at(0)->withdraw);
}

TEST(PlayerStateTest, AbsentNestedObjectsReadAsNone) {
    const auto user = parseRecord<UserModel>(R"({"token":"t"})");
    // These pointers stay null when their member is absent, so code has to test them before use.
    EXPECT_EQ(user.gameInfos, nullptr);
    const auto infos = parseRecord<GameInfos>("{}");
    EXPECT_EQ(infos.crop, nullptr);
    EXPECT_TRUE(infos.field.empty());
    // The same member name behaves differently by record: it is null here, while GameConfig
    // supplies a default object.
    EXPECT_EQ(parseRecord<UserNormalData>("{}").user_agreement, nullptr);
    EXPECT_EQ(parseRecord<UnlockGuide>("{}").info, nullptr);
}

TEST(PlayerStateTest, PartialUpdateCopiesTheBalancesOnly) {
    UserModel user = parseRecord<UserModel>(kUser);
    // The pointer and the written text from before the update are kept, to show afterwards that
    // the game status was neither replaced nor changed in place.
    const GameInfosPtr infos = user.gameInfos;
    const std::string infosBefore = writeRecord(*infos);

    // Every balance differs from its value in kUser, so a field that configNewData forgot would
    // still show the old number and fail below.
    auto part = parseRecord<GamePartInfo>(
        R"({"red_packet":1.8,"yuanbao":20.5,"money":99.5,"unlock_money":300.0,"satisfaction":260,"level":4.5,
            "time":1700000009999})");
    EXPECT_TRUE(part.shelf.empty());
    user.configNewData(part);

    EXPECT_EQ(user.red_packet, 1.8f);
    EXPECT_EQ(user.yuanbao, 20.5f);
    EXPECT_EQ(user.money, 99.5f);
    EXPECT_EQ(user.satisfaction, 260);
    EXPECT_EQ(user.level, 4.5f);
    // The update carries 1700000009999, but the user keeps its own time; configNewData does not
    // take it over.
    EXPECT_EQ(user.time, 1'700'000'000'123LL);
    EXPECT_EQ(user.gameInfos, infos);
    EXPECT_EQ(writeRecord(*user.gameInfos), infosBefore);
}

TEST(PlayerStateTest, ConstructorsTakeTheirArgumentsInTheirOwnOrder) {
    // level comes before satisfaction here, while the written JSON has them the other way round.
    // The differing values expose a swapped pair, which the compiler would accept because numbers
    // convert silently.
    const GamePartInfo part(1.5f, 2.5f, 3.5f, 4.25f, 5);
    EXPECT_EQ(part.red_packet, 1.5f);
    EXPECT_EQ(part.yuanbao, 2.5f);
    EXPECT_EQ(part.money, 3.5f);
    EXPECT_EQ(part.level, 4.25f);
    EXPECT_EQ(part.satisfaction, 5);

    EXPECT_EQ(UserModel("tok").token, "tok");

    // Three ints in a row compile in any order, so each gets a value of its own.
    const ShelfCrop slot(3, 1, 7, true);
    EXPECT_EQ(slot.shelfNum, 3);
    EXPECT_EQ(slot.posInShelf, 1);
    EXPECT_EQ(slot.cropNum, 7);
    EXPECT_TRUE(slot.dispatched);

    // Comparing the written text checks argument order and member names in one step.
    const DrawRecordItem record(0.3f, 1'700'000'000'000LL, 1, "红包");
    EXPECT_EQ(writeRecord(record),
              R"({"amount":0.3,"create_time":1700000000000,"type":1,"type_name":"红包"})");
    EXPECT_EQ(writeRecord(DateDiffTime(1, 2, 3, 4, 5'000'000'000LL)),
              R"({"days":1,"hours":2,"minutes":3,"seconds":4,"time":5000000000})");
    EXPECT_EQ(writeRecord(WarehouseItemModel(4, 30)), R"({"crop_type":4,"weight":30})");
    EXPECT_EQ(writeRecord(DrawCashItem(0.5f, 10, 2, 3, true)),
              R"({"amount":0.5,"stf":10,"lvl":2,"lgd":3,"withdraw":true})");
}

TEST(PlayerStateTest, FieldCloneIsAnIndependentCopyOfAllSixFields) {
    FieldStatu field;
    field.index = 4;
    field.unlock_max = 1;
    field.use = 1;
    field.crop_index = 9;
    field.status = PlantStatu::Growing;
    field.plant_time = 1'700'000'000'777LL;

    // Equal text shows that the members were all copied. Changing the copy afterwards and finding
    // the source untouched shows that the two objects share no state.
    const FieldStatuPtr copy = field.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(writeRecord(*copy), writeRecord(field));
    copy->status = PlantStatu::Harvest;
    copy->plant_time = 0;
    EXPECT_EQ(field.status, PlantStatu::Growing);
    EXPECT_EQ(field.plant_time, 1'700'000'000'777LL);
}

TEST(PlayerStateTest, StatusAndSlotOrdering) {
    BuildStatu low, high;
    low.index = 1;
    high.index = 5;
    // A lower unlock_max on the status with the higher index shows that index alone decides the
    // order.
    high.unlock_max = -9;
    EXPECT_EQ(low.CompareTo(high), -1);
    EXPECT_EQ(high.CompareTo(low), 1);
    EXPECT_EQ(low.CompareTo(low), 0);

    // Slots order by shelfNum alone: position 3 on shelf 0 comes before position 0 on shelf 2. Two
    // slots of shelf 2 compare as 0 although position, crop and dispatched differ, so a result of
    // 0 does not mean the same slot, and std::sort may leave such slots in either order.
    EXPECT_EQ(ShelfCrop(0, 3, 1, false).CompareTo(ShelfCrop(2, 0, 1, false)), -1);
    EXPECT_EQ(ShelfCrop(2, 3, 1, false).CompareTo(ShelfCrop(2, 0, 5, true)), 0);
    EXPECT_EQ(ShelfCrop(4, 0, 1, false).CompareTo(ShelfCrop(2, 0, 1, false)), 1);
}

TEST(PlayerStateTest, FieldStatusIsABuildStatus) {
    // The assignment compiles only while a field pointer converts to a BuildStatuPtr. The pointer
    // is copied out of a temporary GameInfos and keeps the element alive once that record is gone.
    BuildStatuPtr status = parseRecord<GameInfos>(R"({"field":[{"index":2,"status":3}]})").field.at(0);
    // A downcast of this kind needs a polymorphic base, so BuildStatu has to keep at least one
    // virtual function.
    const auto field = std::dynamic_pointer_cast<FieldStatu>(status);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->index, 2);
    EXPECT_EQ(field->status, PlantStatu::RipedBird);
}

// Each answer record with every member present, in field order: a misspelt or misplaced member fails.
TEST(PlayerStateTest, AnswerRecordsRoundTrip) {
    // R appears in no parameter and cannot be deduced, so callers have to name it through
    // operator()<R>.
    auto roundTrip = []<class R>(std::string_view text) {
        return writeRecord(parseRecord<R>(text)) == Json::parse(text).dump();
    };
    struct Case {
        const char* name;
        // std::function hides the record type, which lets checks for different records share one
        // array. The stored lambdas capture roundTrip by reference and must not outlive this test
        // body.
        std::function<bool(std::string_view)> check;
        const char* json;
    };
    // The order matters: TaskList and Upgrade are picked below as cases[2] and cases[11], so a row
    // inserted before them shifts those indexes.
    const Case cases[] = {
        {"NormalResult", [&](auto t) { return roundTrip.operator()<NormalResult>(t); },
         R"({"time":1700000000001,"video_ad":"v2","withdraw_value":0.3,"user":{"red_packet":1.0,"yuanbao":2.0,
             "money":3.0,"unlock_money":0.0,"satisfaction":4,"level":1.5,"shelf":[],"time":1700000000001},
             "tip":"再领0.1元"})"},
        {"UserNormalData", [&](auto t) { return roundTrip.operator()<UserNormalData>(t); },
         R"({"user_agreement":{"agreement_url":"a","policy_url":"p"}})"},
        {"TaskList", [&](auto t) { return roundTrip.operator()<TaskList>(t); },
         R"({"items":[{"id":"t1","status":1,"task_type":0,"name":"解锁收银台","obj_type":0,"obj_id":1,"val":1,
             "money":200,"current":1}],"refresh_seconds":3600})"},
        {"TaskCount", [&](auto t) { return roundTrip.operator()<TaskCount>(t); },
         R"({"everyday_count":2,"achievement_count":1})"},
        {"WarehouseList", [&](auto t) { return roundTrip.operator()<WarehouseList>(t); },
         R"({"items":[{"crop_type":3,"weight":25}],"total_weight":25})"},
        {"AutoSellModel", [&](auto t) { return roundTrip.operator()<AutoSellModel>(t); },
         R"({"items":[{"crop":1,"money":40}],"shelf":[{"index":0,"unlock_max":0,"use":0,"crops":[1,-1]}],
             "total_money":40})"},
        {"DrawRecordList", [&](auto t) { return roundTrip.operator()<DrawRecordList>(t); },
         R"({"items":[{"amount":0.3,"create_time":1700000000000,"type":1,"type_name":"红包提现"}]})"},
        {"DrawSlogan", [&](auto t) { return roundTrip.operator()<DrawSlogan>(t); },
         R"({"items":[{"url":"u","text":"t"}],"time":1700000000002})"},
        {"InviteModel", [&](auto t) { return roundTrip.operator()<InviteModel>(t); },
         R"({"invite_amount":2.5,"invite_count":3,"items":[{"mid":7,"nick":"n","image":"i","amount":0.5,
             "active":true,"first_time":1700000000003}]})"},
        {"FriendList", [&](auto t) { return roundTrip.operator()<FriendList>(t); },
         R"({"items":[{"mid":8,"nick":"m","image":"j","amount":0.0,"active":false,"first_time":0}]})"},
        {"InviteAddResult", [&](auto t) { return roundTrip.operator()<InviteAddResult>(t); },
         R"({"mid":55058})"},
        {"Upgrade", [&](auto t) { return roundTrip.operator()<Upgrade>(t); },
         R"({"info":{"download_url":"https://dl.example/a.apk","update_time":1700000000004,"os_type":"android",
             "version":"1.2.0","log":"修复问题","check":true,"need_real_name":false}})"},
        {"DateDiffTime", [&](auto t) { return roundTrip.operator()<DateDiffTime>(t); },
         R"({"days":0,"hours":1,"minutes":6,"seconds":30,"time":1700000000005})"},
        {"UnlockGuide", [&](auto t) { return roundTrip.operator()<UnlockGuide>(t); },
         R"({"info":{"id":1,"name":"n","unlock_satisfaction":10,"unlock_money":50.0,"gain_red_packet":0.1,
             "gain_satisfaction":2,"gain_money":0.0,"gain_value":5,"type_index":8,"isSelected":false,
             "unlocked":false,"isUsing":false}})"},
        {"StatisticsFacility", [&](auto t) { return roundTrip.operator()<StatisticsFacility>(t); },
         R"({"from":2,"prop":null})"},
        {"ShelfCrop", [&](auto t) { return roundTrip.operator()<ShelfCrop>(t); },
         R"({"shelfNum":1,"posInShelf":2,"cropNum":-1,"dispatched":true})"},
    };
    for (const Case& c : cases) {
        // The check yields only a bool, so without the trace a failure would not tell which record
        // it was.
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.check(c.json));
    }
    // A round trip would also pass if the enumerators were numbered differently, because the
    // numbers come back unchanged. These checks tie status 1 to UpToStandard and obj_type 0 to
    // cashier.
    const auto task = parseRecord<TaskList>(cases[2].json).items.at(0);
    EXPECT_EQ(task.status, TaskStatu::UpToStandard);
    EXPECT_EQ(task.obj_type, PropType::cashier);
    // Upgrade holds info by value, whereas UnlockGuide holds a pointer that can be null.
    EXPECT_EQ(parseRecord<Upgrade>(cases[11].json).info.version, "1.2.0");
}

}  // namespace
}  // namespace protocol
