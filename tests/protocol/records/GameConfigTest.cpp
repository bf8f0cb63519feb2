/*
 * Exercises the configuration record from JSON text to lookup. The parsing tests read documents
 * and check the rewritten text, the defaults and the map derived from the experiment list. The
 * lookup tests build a catalogue in memory, and a player status beside it, then resolve a flat
 * type index plus a variant index to a shared Facility. Those lookups write into the catalogue's
 * own objects: type_index in both kinds, the unlocked and in-use marks only in the one that takes
 * a status. The rest covers ordering, picture paths and the crop constructor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/Record.h"

namespace protocol {
namespace {

// Every member of the configuration and its sub-records, in field order.
constexpr const char* kConfig = R"({
  "video_money": 800,
  "facility": [
    {"title": "收银台", "items": [
      {"id": 0, "name": "木制收银台", "unlock_satisfaction": 0, "unlock_money": 100.0, "gain_red_packet": 0.3,
       "gain_satisfaction": 5, "gain_money": 0.0, "gain_value": 10, "type_index": 0, "isSelected": false,
       "unlocked": false, "isUsing": false},
      {"id": 1, "name": "铁皮收银台", "unlock_satisfaction": 50, "unlock_money": 1500.5, "gain_red_packet": 0.5,
       "gain_satisfaction": 10, "gain_money": 2.5, "gain_value": 30, "type_index": 0, "isSelected": true,
       "unlocked": true, "isUsing": true}]}],
  "field": [{"title": "1号田", "items": []}],
  "shelf": [{"title": "1号货架", "items": []}],
  "crop": [
    {"id": 0, "name": "番茄", "price": 3, "plant_cost": 20, "output": 12, "ripe_time": 2, "unlock_satisfaction": 0,
     "unlock_money": 0.0, "isHot": false, "unlocked": true},
    {"id": 1, "name": "土豆", "price": 4, "plant_cost": 40, "output": 15, "ripe_time": 5,
     "unlock_satisfaction": 30, "unlock_money": 600.0, "isHot": true, "unlocked": false}],
  "call_customer": {"free_count": 5, "video_once_count": 3, "video_count": 10},
  "customer_dialogue": {"per": 40, "show_time": 3, "case1": ["老板，来两斤！", "新鲜吗？"], "case2": ["太贵了"],
                        "case3": [], "case4": ["下次再来"], "case5": ["排队好久"]},
  "thief_dialogue": {"per": 100, "show_time": 2, "case1": ["嘿嘿"], "case2": [], "case3": [], "case4": [],
                     "case5": []},
  "stranger_dialogue": {"per": 20, "show_time": 2, "case1": ["随便看看"], "case2": [], "case3": [], "case4": [],
                        "case5": []},
  "invite_wd": [1, 5, 20],
  "yb_rate": [{"stf": 0, "yb": 100, "wd": 1}, {"stf": 500, "yb": 80, "wd": 1}],
  "rp_wd": [{"amount": 0.3, "stf": 0, "lvl": 1, "lgd": 1, "withdraw": false}],
  "slogan": [{"url": "https://cdn.example/s1.png", "text": "恭喜张三提现0.3元"}],
  "draw_redpacket_desc": "红包说明",
  "draw_yuanbao_desc": "元宝说明",
  "draw_invite_desc": "邀请说明",
  "cacellation_desc": "注销后数据无法恢复",
  "qq_number": "123456789",
  "ad": {"video_ad": "v-unit", "insert_screen": "i-unit", "after_video": true, "insert_interval": 45.5, "ecpm": 12.5},
  "ripe_soon_no_text": "今日次数已用完",
  "system_notify": {"text": "菜熟啦", "url": ""},
  "customer": {"pick_crop_max": 6, "pick_crop_min": 1, "pick_per_shelf_max": 3, "pick_per_shelf_min": 1},
  "stranger": {"full_interval": 4, "few_interval": 2},
  "thief": {"interval": 8, "pick_crop_max": 3, "pick_crop_min": 1},
  "bag": {"pos": [0, 2, 5], "interval": 15},
  "sparrow": {"ripe_count": 3, "max_count": 2},
  "walk_speed": 1.25,
  "user_agreement": {"agreement_url": "https://example.com/agreement", "policy_url": "https://example.com/policy"},
  "ab_test": [{"version": "B", "expName": "price", "config": "{}", "isPublish": true}]
})";

TEST(GameConfigTest, RoundTripKeepsEveryMemberInOrder) {
    const auto config = parseRecord<GameConfig>(kConfig);
    // Json keeps insertion order and both sides are compact dumps, so a member that the record
    // dropped, renamed or moved would make the two strings differ.
    EXPECT_EQ(writeRecord(config), Json::parse(kConfig).dump());

    EXPECT_EQ(config.video_money, 800);
    const Facility& iron = *config.facility.at(0).items.at(1);
    EXPECT_EQ(iron.name, "铁皮收银台");
    // The float values compared here, such as 1500.5, 45.5 and 1.25, are exact in binary, so no
    // tolerance is needed.
    EXPECT_EQ(iron.unlock_money, 1500.5f);
    EXPECT_EQ(iron.gain_value, 30);
    const Crop& potato = *config.crop.at(1);
    EXPECT_EQ(potato.price, 4);
    EXPECT_EQ(potato.plant_cost, 40);
    EXPECT_EQ(potato.output, 15);
    EXPECT_EQ(potato.ripe_time, 5);
    EXPECT_EQ(config.customer_dialogue.case1.at(0), "老板，来两斤！");
    EXPECT_EQ(config.customer.pick_per_shelf_max, 3);
    EXPECT_EQ(config.bag.pos, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(config.ad->insert_interval, 45.5f);
    EXPECT_TRUE(config.ad->after_video);
    EXPECT_EQ(config.user_agreement->policy_url, "https://example.com/policy");
    EXPECT_EQ(config.walk_speed, 1.25f);
    // ab has no member of its own in the text; it is built from ab_test with expName as key and
    // version as value.
    EXPECT_EQ(config.ab, (std::map<std::string, std::string>{{"price", "B"}}));
}

TEST(GameConfigTest, AbsentNestedRecordsReadAsDefaults) {
    for (const char* text : {"{}", R"({"ad":null,"user_agreement":null,"customer":null})"}) {
        SCOPED_TRACE(text);
        const auto config = parseRecord<GameConfig>(text);
        // Both pointers are filled even when the text says null, so readers of a parsed
        // configuration can dereference them without a test. customer is held by value and simply
        // keeps its zeros.
        ASSERT_NE(config.ad, nullptr);
        EXPECT_EQ(config.ad->video_ad, "");
        EXPECT_EQ(config.ad->insert_screen, "");
        EXPECT_FALSE(config.ad->after_video);
        EXPECT_EQ(config.ad->insert_interval, 0.0f);
        ASSERT_NE(config.user_agreement, nullptr);
        EXPECT_EQ(config.customer.pick_crop_max, 0);
        EXPECT_TRUE(config.facility.empty());
    }
    // A configuration that was never parsed has them too, so the objects come from construction
    // and not from reading.
    EXPECT_NE(GameConfig{}.ad, nullptr);
    EXPECT_NE(GameConfig{}.user_agreement, nullptr);
}

TEST(GameConfigTest, ExperimentMapTakesTheFirstVersionAndNeverTravels) {
    const auto config = parseRecord<GameConfig>(R"({
        "ab": {"forged": "X"},
        "ab_test": [{"expName": "price", "version": "A"}, {"expName": "speed", "version": "v2"},
                    {"expName": "price", "version": "B"}]})");
    // The ab member in the text is ignored. For the repeated price entry the first version, A,
    // stays and the later B is dropped.
    EXPECT_EQ(config.ab, (std::map<std::string, std::string>{{"price", "A"}, {"speed", "v2"}}));
    // The search text includes the closing quote and the colon, so the "ab_test" key in the output
    // does not count as a match.
    EXPECT_THAT(writeRecord(config), ::testing::Not(::testing::HasSubstr(R"("ab":)")));

    // Reading into a filled record rebuilds the map instead of merging: price and speed from the
    // copy are gone and only color remains.
    GameConfig reloaded = config;
    from_json(Json::parse(R"({"ab_test": [{"expName": "color", "version": "red"}]})"), reloaded);
    EXPECT_EQ(reloaded.ab, (std::map<std::string, std::string>{{"color", "red"}}));
}

// A catalogue whose variants are named after their place: "field2-0" is variant 0 of field group 2.
GameConfig catalogue() {
    GameConfig config;
    auto groups = [](std::vector<PropItem>& list, const std::string& kind, int groupCount, int variants) {
        for (int group = 0; group < groupCount; ++group) {
            PropItem item;
            for (int id = 0; id < variants; ++id) {
                auto variant = std::make_shared<Facility>();
                variant->id = id;
                variant->name = kind + std::to_string(group) + "-" + std::to_string(id);
                item.items.push_back(variant);
            }
            list.push_back(item);
        }
    };
    // Seven facility, six field and five shelf groups cover the flat type indexes 0 to 6, 7 to 12
    // and 13 to 17. Shelves get a fourth variant, so their upper bound differs from that of the
    // other kinds.
    groups(config.facility, "facility", 7, 3);
    groups(config.field, "field", 6, 3);
    groups(config.shelf, "shelf", 5, 4);
    return config;
}

// Builds a player status with five shelf entries in which only shelf 1 carries the given values;
// the others hold -1 for both. Shelf 1 answers to type index 14, since shelves start at 13. The
// facility and field lists stay empty.
GameInfos statusWith(int shelfUnlockMax, int shelfUse) {
    GameInfos infos;
    for (int i = 0; i < 5; ++i) {
        auto shelf = std::make_shared<ShelfStatu>();
        shelf->index = i;
        shelf->unlock_max = i == 1 ? shelfUnlockMax : -1;
        shelf->use = i == 1 ? shelfUse : -1;
        infos.shelf.push_back(shelf);
    }
    return infos;
}

TEST(GameConfigTest, FacilityLookupFindsTheGroupByKind) {
    GameConfig config = catalogue();
    struct Case {
        int typeIndex;
        int index;
        const char* name;
    };
    // The group is the type index minus the first index of its kind: 9 is field group 9 - 7 = 2,
    // and 17 is shelf group 17 - 13 = 4. The cases include both ends of each range, where an
    // off-by-one would pick the neighbouring kind.
    for (const Case& c : {Case{0, 0, "facility0-0"}, Case{6, 2, "facility6-2"}, Case{7, 1, "field0-1"},
                          Case{9, 0, "field2-0"}, Case{12, 2, "field5-2"}, Case{13, 0, "shelf0-0"},
                          Case{17, 3, "shelf4-3"}}) {
        SCOPED_TRACE(c.name);
        const FacilityPtr variant = config.getFacility(c.typeIndex, c.index);
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(variant->name, c.name);
        // The catalogue builder does not set type_index; the lookup stamps it on the variant it
        // returns.
        EXPECT_EQ(variant->type_index, c.typeIndex);
    }
}

TEST(GameConfigTest, GetFacilityHandsOutTheSharedObjectAndLeavesMarks) {
    GameConfig config = catalogue();
    // This refers to the pointer inside the catalogue, so the equality check below compares
    // addresses and shows that no copy was made.
    const FacilityPtr& own = config.field[2].items[0];
    // The two marks get opposite values, so a lookup that cleared both or set both would be
    // caught.
    own->unlocked = true;
    own->isUsing = false;
    const FacilityPtr variant = config.getFacility(9, 0);
    EXPECT_EQ(variant, own);
    EXPECT_EQ(own->type_index, 9);
    EXPECT_TRUE(own->unlocked);
    EXPECT_FALSE(own->isUsing);
}

TEST(GameConfigTest, StatusLookupMarksUnlockedAndInUse) {
    struct Case {
        int unlockMax;
        int use;
        bool unlocked;
        bool using_;
    };
    // Variant 2 is looked up each time. It counts as unlocked once unlock_max reaches 2, so 1
    // gives false while 2 and 3 give true, and -1 unlocks nothing. It is in use in the one case
    // where use is 2, which also shows that unlocked and in use are independent.
    for (const Case& c : {Case{1, 1, false, false}, Case{2, 2, true, true}, Case{3, 1, true, false},
                          Case{-1, -1, false, false}}) {
        SCOPED_TRACE(c.unlockMax);
        // Each case gets a fresh catalogue, because marks left on the shared object by the
        // previous case could hide a missing write.
        GameConfig config = catalogue();
        const FacilityPtr variant = config.getStatuFacility(14, 2, statusWith(c.unlockMax, c.use));
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(variant, config.shelf[1].items[2]);
        EXPECT_EQ(variant->name, "shelf1-2");
        EXPECT_EQ(variant->type_index, 14);
        EXPECT_EQ(variant->unlocked, c.unlocked);
        EXPECT_EQ(variant->isUsing, c.using_);
    }
}

TEST(GameConfigTest, LookupsOutsideTheCatalogueGiveNull) {
    GameConfig config = catalogue();
    // Cutting the list to three field groups leaves type indexes 10 to 12 within the range for
    // fields but with no group behind them. They must give null and not spill over into the
    // shelves.
    config.field.resize(3);
    // A null slot inside a valid group has to come back as null, also from the lookup that would
    // otherwise write marks into it.
    config.facility[1].items[1] = nullptr;
    const GameInfos infos = statusWith(3, 1);
    // Besides the gaps made above, the pairs cover type indexes below and above the range, with 18
    // just past the last shelf, and variant indexes at the end of their list: facilities have 3
    // variants, so 3 is out, and shelves have 4, so 4 is out.
    for (auto [typeIndex, index] : {std::pair{-1, 0},
                                    {12, 0},
                                    {10, 0},
                                    {18, 0},
                                    {40, 0},
                                    {0, -1},
                                    {0, 3},
                                    {13, 4},
                                    {1, 1},
                                    {1, 1000000}}) {
        SCOPED_TRACE(::testing::Message() << typeIndex << "/" << index);
        EXPECT_EQ(config.getFacility(typeIndex, index), nullptr);
        EXPECT_EQ(config.getStatuFacility(typeIndex, index, infos), nullptr);
    }
    EXPECT_EQ(GameConfig{}.getFacility(0, 0), nullptr);
}

TEST(GameConfigTest, MissingPlayerStatusReadsAsNothingUnlocked) {
    GameConfig config = catalogue();
    // These marks must be cleared by the lookup. Without a status entry a variant counts as locked
    // and unused, whatever the shared object said before.
    config.facility[3].items[0]->unlocked = true;
    config.facility[3].items[0]->isUsing = true;
    GameInfos infos;
    // The status list is both short and holey: type index 1 meets the null entry, 3 lies past the
    // end, and 8 and 15 look into field and shelf lists that are empty.
    infos.facility = {std::make_shared<BuildStatu>(), nullptr};
    for (int typeIndex : {3, 1, 8, 15}) {
        SCOPED_TRACE(typeIndex);
        const FacilityPtr variant = config.getStatuFacility(typeIndex, 0, infos);
        ASSERT_NE(variant, nullptr);
        EXPECT_FALSE(variant->unlocked);
        EXPECT_FALSE(variant->isUsing);
    }
}

TEST(GameConfigTest, FacilitiesOrderBySatisfactionThenMoney) {
    auto make = [](int satisfaction, float money, const char* name) {
        auto facility = std::make_shared<Facility>();
        facility->unlock_satisfaction = satisfaction;
        facility->unlock_money = money;
        facility->name = name;
        return facility;
    };
    // a and b tie on satisfaction and differ in money, c has the lowest satisfaction but by far
    // the highest money, and d repeats b's numbers under another name. So c sorting first shows
    // that satisfaction decides before money, and b equalling d shows that the name plays no part.
    const auto a = make(10, 500, "a");
    const auto b = make(10, 200, "b");
    const auto c = make(5, 9000, "c");
    const auto d = make(10, 200, "d");
    EXPECT_EQ(a->CompareTo(*b), 1);
    EXPECT_EQ(b->CompareTo(*a), -1);
    EXPECT_EQ(c->CompareTo(*b), -1);
    EXPECT_EQ(b->CompareTo(*d), 0);

    std::vector<FacilityPtr> list{a, b, c};
    // CompareTo answers -1, 0 or 1, so the predicate tests for below zero. Accepting 0 as well
    // would break the strict weak ordering that std::sort requires.
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x->CompareTo(*y) < 0; });
    EXPECT_EQ(list[0]->name, "c");
    EXPECT_EQ(list[1]->name, "b");
    EXPECT_EQ(list[2]->name, "a");
}

TEST(GameConfigTest, PicturePaths) {
    struct FacilityCase {
        int typeIndex;
        int id;
        const char* path;
    };
    // The number in the path is id + 1, so id 1 gives pipe_goods_2. Field types 7 and 12 share one
    // set of pictures, as do shelf types 13 and 17, while type 18 also ends up with a shelve
    // picture.
    for (const auto& c : {FacilityCase{4, 1, "Images/facilities/pipe_goods_2"},
                          FacilityCase{0, 0, "Images/facilities/cashier_goods_1"},
                          FacilityCase{6, 2, "Images/facilities/scarecrow_goods_3"},
                          FacilityCase{7, 2, "Images/facilities/field_goods_3"},
                          FacilityCase{12, 2, "Images/facilities/field_goods_3"},
                          FacilityCase{13, 0, "Images/facilities/shelve_goods_1"},
                          FacilityCase{17, 4, "Images/facilities/shelve_goods_5"},
                          FacilityCase{18, 0, "Images/facilities/shelve_goods_1"}}) {
        Facility facility;
        facility.type_index = c.typeIndex;
        facility.id = c.id;
        EXPECT_EQ(facility.spritePath(), c.path);
    }
    struct CropCase {
        int id;
        const char* path;
    };
    // An id with a crop name uses that name in the path. Ids outside the range, such as 22 and -1,
    // fall back to the number itself, so the path is never left without a last part.
    for (const auto& c :
         {CropCase{2, "Images/vegetables/sweetPotato"}, CropCase{0, "Images/vegetables/tomato"},
          CropCase{21, "Images/vegetables/kiwifruit"}, CropCase{22, "Images/vegetables/22"},
          CropCase{-1, "Images/vegetables/-1"}}) {
        Crop crop;
        crop.id = c.id;
        EXPECT_EQ(crop.spritePath(), c.path);
    }
}

TEST(GameConfigTest, CropConstructorFillsFieldsInItsOwnOrder) {
    // The constructor takes plant_cost before price, whereas the JSON lists price first. Five ints
    // in a row compile in any order, so each gets its own value to expose a swap.
    const Crop crop(CropType::pumpkin, "南瓜", 10, 20, 30, 40, 50, 60.5f);
    // The id is the numeric value of the enumerator passed in.
    EXPECT_EQ(crop.id, 6);
    EXPECT_EQ(crop.name, "南瓜");
    EXPECT_EQ(crop.plant_cost, 10);
    EXPECT_EQ(crop.price, 20);
    EXPECT_EQ(crop.output, 30);
    EXPECT_EQ(crop.ripe_time, 40);
    EXPECT_EQ(crop.unlock_satisfaction, 50);
    EXPECT_EQ(crop.unlock_money, 60.5f);
    EXPECT_FALSE(crop.isHot);
    EXPECT_FALSE(crop.unlocked);
}

}  // namespace
}  // namespace protocol
