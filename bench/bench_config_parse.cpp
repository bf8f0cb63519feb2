// How fast the configuration answer of a login is turned into records. The configuration is the largest
// answer the game receives (every catalogue entry, dialogue line and slogan), and it is parsed on the
// main thread while the login page is up.
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/records/GameConfig.h"
#include "protocol/records/Record.h"

namespace {

using namespace protocol;

// Indexed by crop id in realisticConfigText, which runs to 22; the list must hold at least that
// many names.
const char* const kCropNames[] = {"番茄", "土豆",   "红薯", "白菜", "玉米",   "红萝卜", "南瓜", "茄子",
                                  "黄瓜", "胡萝卜", "花菜", "大蒜", "洋葱",   "辣椒",   "甜瓜", "葡萄",
                                  "菠萝", "草莓",   "蓝莓", "香蕉", "火龙果", "猕猴桃"};
// One name for each of the seven facility groups; the position is also the group's type index.
const char* const kKinds[] = {"收银台", "仓库", "围墙", "街道", "水管", "篱笆", "稻草人"};

// Values grow with the id so the entries differ in digits and length. Id 7, the last facility
// level, costs 150 * 49 + 99.5 = 7449.5 and needs 7 * 40 = 280 satisfaction.
FacilityPtr variant(int id, const std::string& name, int typeIndex) {
    auto facility = std::make_shared<Facility>();
    facility->id = id;
    facility->name = name;
    facility->unlock_satisfaction = id * 40;
    facility->unlock_money = 150.0f * static_cast<float>(id * id) + 99.5f;
    facility->gain_red_packet = 0.05f * static_cast<float>(id);
    facility->gain_satisfaction = 5 + id * 3;
    facility->gain_value = 10 + id * 5;
    facility->type_index = typeIndex;
    return facility;
}

// Ids count from 0 but the names from 1, so id 0 of the first group is called 收银台·1级.
PropItem group(const std::string& title, int typeIndex, int variants) {
    PropItem item;
    item.title = title;
    for (int id = 0; id < variants; ++id) {
        item.items.push_back(variant(id, title + "·" + std::to_string(id + 1) + "级", typeIndex));
    }
    return item;
}

// The running number keeps the lines of one list different from each other.
std::vector<std::string> lines(const std::string& theme, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(theme + "第" + std::to_string(i) + "句：老板，今天的菜新鲜吗？来两斤尝尝！");
    }
    return list;
}

// Fills all five cases with equally long lists, so a dialog holds 5 * linesPerCase lines. With the
// counts used below that is 900 for customers and 450 each for thieves and strangers, 1800 in all.
Dialog dialog(const std::string& who, int per, int linesPerCase) {
    Dialog d;
    d.per = per;
    d.show_time = 3;
    d.case1 = lines(who + "进店", linesPerCase);
    d.case2 = lines(who + "挑菜", linesPerCase);
    d.case3 = lines(who + "缺货", linesPerCase);
    d.case4 = lines(who + "排队", linesPerCase);
    d.case5 = lines(who + "离开", linesPerCase);
    return d;
}

// A configuration shaped like the server's: the full catalogue, long dialogue lists, slogans, experiments.
std::string realisticConfigText() {
    // The configuration is filled as a record and written out by writeRecord, so the text follows
    // the record definitions: when a field is added there, fill it here too or its cost is
    // measured with the default value only.
    GameConfig config;
    config.video_money = 800;
    for (int kind = 0; kind < 7; ++kind) config.facility.push_back(group(kKinds[kind], kind, 8));
    // Type indices run on without gaps across the three lists: facilities take 0 to 6, fields 7 to
    // 12 and shelves 13 to 17. Changing the number of groups in one list means moving the offsets
    // of the lists after it.
    for (int field = 0; field < 6; ++field)
        config.field.push_back(group(std::to_string(field + 1) + "号田", 7 + field, 6));
    for (int shelf = 0; shelf < 5; ++shelf)
        config.shelf.push_back(group(std::to_string(shelf + 1) + "号货架", 13 + shelf, 6));
    // The id serves as crop type, as name index and as the base of every number, so the last crop,
    // 21, gets 20 + 210 = 230 as its first number and 6300 as its last.
    for (int id = 0; id < 22; ++id) {
        config.crop.push_back(std::make_shared<Crop>(static_cast<CropType>(id), kCropNames[id], 20 + id * 10,
                                                     3 + id, 12 + id, 2 + id * 3, id * 25,
                                                     300.0f * static_cast<float>(id)));
    }
    config.call_customer = {5, 3, 10};
    config.customer_dialogue = dialog("顾客", 40, 180);
    config.thief_dialogue = dialog("小偷", 100, 90);
    config.stranger_dialogue = dialog("路人", 20, 90);
    config.invite_wd = {1, 5, 20, 50, 100};
    // The pairs run in opposite directions, from 0 and 100 in the first entry to 900 and 55 in the
    // last.
    for (int stf = 0; stf < 10; ++stf) config.yb_rate.push_back({stf * 100, 100 - stf * 5, 1});
    // The amounts rise in steps of 0.3, from 0.3 to 3.6 at step 11.
    for (int step = 0; step < 12; ++step) {
        config.rp_wd.push_back(std::make_shared<DrawCashItem>(0.3f * static_cast<float>(step + 1), step * 50,
                                                              step, step * 2, false));
    }
    // Each slogan gets its own address and user number, while the amount repeats after 50 entries:
    // entry 299 names user 102093 and 49.3.
    for (int i = 0; i < 300; ++i) {
        config.slogan.push_back(
            {"https://cdn.example.com/avatars/" + std::to_string(i) + ".png",
             "恭喜用户" + std::to_string(100000 + i * 7) + "成功提现" + std::to_string(i % 50) + ".3元"});
    }
    config.draw_redpacket_desc = std::string(20, 'x') + "红包满足条件即可提现，每日限一次。";
    config.cacellation_desc = "注销后账号数据将无法恢复，请谨慎操作。";
    config.qq_number = "123456789";
    *config.ad = {"102345678", "102345679", true, 45.0f};
    config.customer = {6, 1, 3, 1};
    config.stranger = {4, 2};
    config.thief = {8, 3, 1};
    config.bag = {{0, 1, 2, 3, 4, 5}, 15};
    config.sparrow = {3, 2};
    config.walk_speed = 1.25f;
    *config.user_agreement = {"https://example.com/agreement.html", "https://example.com/policy.html"};
    for (int i = 0; i < 60; ++i) {
        config.ab_test.push_back({"v" + std::to_string(i % 3), "exp_" + std::to_string(i),
                                  R"({"price_factor":1.2,"enabled":true})", i % 2 == 0});
    }
    return writeRecord(config);
}

// The text is built once, outside the timed loop. Each pass parses into a fresh record, and
// destroying that record at the end of the pass is part of the measured time.
void BM_ParseGameConfig(benchmark::State& state) {
    const std::string text = realisticConfigText();
    for (auto _ : state) {
        GameConfig config = parseRecord<GameConfig>(text);
        benchmark::DoNotOptimize(config);
    }
    // The total of bytes over all passes lets the library report a throughput, which stays
    // comparable when the sample configuration grows or shrinks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_kb"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseGameConfig)->Unit(benchmark::kMicrosecond);

// The JSON parse alone, to tell the record mapping's share from the parser's.
void BM_ParseJsonOnly(benchmark::State& state) {
    // The same text as in BM_ParseGameConfig, so the two times can be set against each other. Here
    // too the parsed value is destroyed inside the timed loop.
    const std::string text = realisticConfigText();
    for (auto _ : state) {
        Json j = Json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
