/*
 * Reads the content text into typed tables once and rejects it with a ContentError naming the
 * faulty member, so that the game code can index and divide without checking again. Parsing takes
 * the server's rules out of the document first, builds the tables from what is left, and finally
 * moves that remainder into the client configuration. Positions carry meaning throughout: crops
 * and variants are found by index, and the groups of facilities, fields and shelves lie one after
 * another in a single list.
 */
#include "server/game/Content.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace server {

// Rounds to the nearest hundredth rather than cutting off: 0.29 * 100 comes out just below 29 in
// binary and would otherwise become 28.
Cents toCents(double amount) {
    return static_cast<Cents>(std::llround(amount * 100.0));
}

// A float holds about seven digits, so the result is for sending; sums belong in Cents.
float fromCents(Cents cents) {
    return static_cast<float>(static_cast<double>(cents) / 100.0);
}

namespace {

using protocol::Json;

// The base of the readers below. `where` is the path of the object and serves only the error text.
// The result refers into `object` and is valid only as long as that is.
const Json& member(const Json& object, const char* name, const std::string& where) {
    if (!object.is_object()) throw ContentError(where + " is not an object");
    const auto it = object.find(name);
    if (it == object.end()) throw ContentError(where + "." + name + " is missing");
    return *it;
}

// With `required` false, the fallback stands in for a missing member only; one that is present but
// not a number, null included, still throws. A fraction loses its decimals, so 2.7 reads as 2.
int intOf(const Json& object, const char* name, const std::string& where, int fallback = 0,
          bool required = true) {
    if (!required && (!object.is_object() || !object.contains(name))) return fallback;
    const Json& value = member(object, name, where);
    if (!value.is_number()) throw ContentError(where + "." + name + " is not a number");
    return value.get<int>();
}

// Follows the same rules as intOf() but keeps the decimals, which amounts need before toCents().
double numberOf(const Json& object, const char* name, const std::string& where, double fallback = 0,
                bool required = true) {
    if (!required && (!object.is_object() || !object.contains(name))) return fallback;
    const Json& value = member(object, name, where);
    if (!value.is_number()) throw ContentError(where + "." + name + " is not a number");
    return value.get<double>();
}

std::string textOf(const Json& object, const char* name, const std::string& where) {
    const Json& value = member(object, name, where);
    if (!value.is_string()) throw ContentError(where + "." + name + " is not text");
    return value.get<std::string>();
}

const Json& arrayOf(const Json& object, const char* name, const std::string& where) {
    const Json& value = member(object, name, where);
    if (!value.is_array()) throw ContentError(where + "." + name + " is not a list");
    return value;
}

// The object type and id may be left out and are then 0. The reward is kept as written, in whole
// units, not in hundredths.
std::vector<TaskDef> readTasks(const Json& list, const std::string& where) {
    std::vector<TaskDef> tasks;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        TaskDef task;
        task.id = textOf(list[i], "id", at);
        task.taskType = intOf(list[i], "task_type", at);
        task.name = textOf(list[i], "name", at);
        task.objType = intOf(list[i], "obj_type", at, 0, false);
        task.objId = intOf(list[i], "obj_id", at, 0, false);
        task.val = intOf(list[i], "val", at);
        task.money = intOf(list[i], "money", at);
        // A goal below 1 would be met before the player did anything.
        if (task.val < 1 || task.money < 0)
            throw ContentError(at + " has a goal below 1 or a negative reward");
        tasks.push_back(std::move(task));
    }
    return tasks;
}

// Only the starting satisfaction and the daily video cap may be missing. Any other absent rule
// throws, so the initial values in Rules do not act as defaults for the file.
Rules readRules(const Json& r) {
    const std::string at = "server_rules";
    Rules rules;
    rules.startMoney = toCents(numberOf(r, "start_money", at));
    rules.startSatisfaction = intOf(r, "start_satisfaction", at, 0, false);
    rules.defaultWarehouseCapacity = intOf(r, "default_warehouse_capacity", at);
    rules.dailyCallCustomer = intOf(r, "daily_call_customer", at);
    rules.dailyAutoCashier = intOf(r, "daily_auto_cashier", at);
    rules.dailyRipeSoon = intOf(r, "daily_ripe_soon", at);
    rules.paymentSatisfaction = intOf(r, "payment_satisfaction", at);
    // The level step uses the money conversion because it is kept in hundredths too: 0.05 of a
    // level becomes 5.
    rules.paymentLevel = static_cast<int>(toCents(numberOf(r, "payment_level", at)));
    rules.paymentRedPacket = toCents(numberOf(r, "payment_red_packet", at));
    rules.maxLevel = intOf(r, "max_level", at);
    // A factor rather than an amount, so it stays a double; rounding to hundredths would turn
    // 0.001 into 0.
    rules.videoYuanbaoPerEcpm = numberOf(r, "video_yuanbao_per_ecpm", at);
    rules.videoYuanbaoMax = toCents(numberOf(r, "video_yuanbao_max", at));
    rules.videoDailyCap = intOf(r, "video_daily_cap", at, 30, false);
    if (rules.videoDailyCap < 0) throw ContentError(at + ".video_daily_cap is negative");
    rules.firstWithdraw = toCents(numberOf(r, "first_withdraw", at));
    rules.inviteActiveReward = toCents(numberOf(r, "invite_active_reward", at));
    rules.inviteVideoReward = toCents(numberOf(r, "invite_video_reward", at));
    rules.inviteFriendCap = toCents(numberOf(r, "invite_friend_cap", at));
    rules.autoSellMinMinutes = intOf(r, "auto_sell_min_minutes", at);
    rules.autoSellPerMinute = intOf(r, "auto_sell_per_minute", at);
    rules.autoSellMaxUnits = intOf(r, "auto_sell_max_units", at);
    rules.ripeToleranceSeconds = intOf(r, "ripe_tolerance_seconds", at);
    rules.tokenDays = intOf(r, "token_days", at);
    rules.sloganCount = intOf(r, "slogan_count", at);
    const Json& tasks = member(r, "tasks", at);
    rules.achievementTasks =
        readTasks(arrayOf(tasks, "achievement", at + ".tasks"), at + ".tasks.achievement");
    rules.dailyTasks = readTasks(arrayOf(tasks, "daily", at + ".tasks"), at + ".tasks.daily");
    return rules;
}

// Reads the variants of one facility kind, field or shelf. Gains may be left out and count as 0,
// while the id, name and unlock conditions must be there.
std::vector<VariantDef> readGroup(const Json& group, const std::string& where) {
    const Json& items = arrayOf(group, "items", where);
    std::vector<VariantDef> variants;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string at = where + ".items[" + std::to_string(i) + "]";
        const Json& item = items[i];
        VariantDef v;
        v.id = intOf(item, "id", at);
        // Variants are looked up by position, so a gap or a swapped entry would make an id point
        // at the wrong one.
        if (v.id != static_cast<int>(i)) throw ContentError(at + ".id differs from its position");
        v.name = textOf(item, "name", at);
        v.unlockSatisfaction = intOf(item, "unlock_satisfaction", at);
        v.unlockMoney = toCents(numberOf(item, "unlock_money", at));
        v.gainRedPacket = toCents(numberOf(item, "gain_red_packet", at, 0, false));
        v.gainSatisfaction = intOf(item, "gain_satisfaction", at, 0, false);
        v.gainMoney = toCents(numberOf(item, "gain_money", at, 0, false));
        v.gainValue = intOf(item, "gain_value", at, 0, false);
        if (v.unlockMoney < 0 || v.gainRedPacket < 0 || v.gainMoney < 0 || v.gainSatisfaction < 0)
            throw ContentError(at + " has a negative amount");
        // Keeps the whole entry, including members not read here.
        v.wire = item;
        variants.push_back(std::move(v));
    }
    return variants;
}

}  // namespace

// Opened in binary so that the bytes reach the parser unchanged. An empty file opens normally and
// is then refused by parse() as not being an object.
Content Content::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError("cannot read content file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

Content Content::parse(const std::string& text) {
    // With exceptions switched off, broken JSON gives a discarded value, which is reported as a
    // ContentError like the other faults.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw ContentError("content is not a JSON object");
    Content content;
    content.rules_ = readRules(member(root, "server_rules", "content"));
    // The rules are copied out before this and must be gone before the document becomes the client
    // configuration at the end; this line is what keeps them on the server.
    root.erase("server_rules");

    const Json& crops = arrayOf(root, "crop", "config");
    for (std::size_t i = 0; i < crops.size(); ++i) {
        const std::string at = "config.crop[" + std::to_string(i) + "]";
        CropDef crop;
        crop.id = intOf(crops[i], "id", at);
        // Stored crop counts and shelf slots use the id as an index into this list, so the two
        // must agree.
        if (crop.id != static_cast<int>(i)) throw ContentError(at + ".id differs from its position");
        crop.name = textOf(crops[i], "name", at);
        // Price and planting cost stay whole units, and users multiply by 100 to get Cents; the
        // unlock price below is converted at once.
        crop.price = intOf(crops[i], "price", at);
        crop.plantCost = intOf(crops[i], "plant_cost", at);
        crop.output = intOf(crops[i], "output", at);
        crop.ripeMinutes = intOf(crops[i], "ripe_time", at);
        crop.unlockSatisfaction = intOf(crops[i], "unlock_satisfaction", at);
        crop.unlockMoney = toCents(numberOf(crops[i], "unlock_money", at));
        if (crop.price < 0 || crop.plantCost < 0 || crop.output < 1 || crop.ripeMinutes < 0)
            throw ContentError(at + " has an impossible price, cost, yield or growing time");
        content.crops_.push_back(std::move(crop));
    }
    if (content.crops_.empty()) throw ContentError("config.crop is empty");

    const Json& facility = arrayOf(root, "facility", "config");
    const Json& field = arrayOf(root, "field", "config");
    const Json& shelf = arrayOf(root, "shelf", "config");
    // The fixed sizes make the type index work: facilities take 0 to 6, fields 7 to 12 and shelves
    // 13 to 17.
    if (facility.size() != 7 || field.size() != 6 || shelf.size() != 5)
        throw ContentError("config needs 7 facility kinds, 6 fields and 5 shelves");
    // The order of these three loops sets the index. The first shelf, for example, lands at 7 + 6
    // = 13.
    for (std::size_t i = 0; i < 7; ++i)
        content.groups_.push_back(readGroup(facility[i], "config.facility[" + std::to_string(i) + "]"));
    for (std::size_t i = 0; i < 6; ++i)
        content.groups_.push_back(readGroup(field[i], "config.field[" + std::to_string(i) + "]"));
    for (std::size_t i = 0; i < 5; ++i)
        content.groups_.push_back(readGroup(shelf[i], "config.shelf[" + std::to_string(i) + "]"));

    // The order of this list matters beyond the file, since a player's paid tiers are saved as
    // positions in it.
    for (const Json& tier : arrayOf(root, "rp_wd", "config")) {
        RedPacketTier t;
        t.amount = toCents(numberOf(tier, "amount", "config.rp_wd"));
        t.stf = intOf(tier, "stf", "config.rp_wd");
        t.lvl = intOf(tier, "lvl", "config.rp_wd");
        t.lgd = intOf(tier, "lgd", "config.rp_wd");
        content.redPacketTiers_.push_back(t);
    }
    for (const Json& rate : arrayOf(root, "yb_rate", "config")) {
        YuanbaoRateDef r;
        r.stf = intOf(rate, "stf", "config.yb_rate");
        r.yb = intOf(rate, "yb", "config.yb_rate");
        r.wd = intOf(rate, "wd", "config.yb_rate");
        // `yb` is a divisor when ingots are valued. A `wd` of 0 is allowed and means that the tier
        // pays nothing.
        if (r.yb < 1 || r.wd < 0) throw ContentError("config.yb_rate needs yb of at least 1");
        content.yuanbaoRates_.push_back(r);
    }
    // Cashout::rateFor() returns a reference to one of these entries and needs at least one.
    if (content.yuanbaoRates_.empty()) throw ContentError("config.yb_rate is empty");
    for (const Json& amount : arrayOf(root, "invite_wd", "config")) {
        // Whole yuan only: 5 is accepted, while 0, 5.5 and "5" are refused.
        if (!amount.is_number_integer() || amount.get<int>() <= 0)
            throw ContentError("config.invite_wd holds a value that is not a positive integer");
        content.inviteAmounts_.push_back(amount.get<int>());
    }
    content.videoMoney_ = intOf(root, "video_money", "config");
    // A count of 0 or less is raised to 1 instead of being refused.
    content.videoOnceCount_ = std::max(
        1, intOf(member(root, "call_customer", "config"), "video_once_count", "config.call_customer"));
    content.videoAdId_ = textOf(member(root, "ad", "config"), "video_ad", "config.ad");
    content.userAgreement_ = member(root, "user_agreement", "config");
    // The one optional member at this level; without it the list is empty.
    content.abTests_ = root.contains("ab_test") ? root["ab_test"] : Json::array();
    // Must stay last: the references taken above point into `root`, and the agreement and tests
    // are copied from it first.
    content.clientConfig_ = std::move(root);
    return content;
}

// Returns a reference in every case; an index out of range gets a shared empty list that lives as
// long as the program, so callers can loop over the result without testing the index.
const std::vector<VariantDef>& Content::variants(int typeIndex) const {
    static const std::vector<VariantDef> none;
    if (typeIndex < 0 || typeIndex >= static_cast<int>(groups_.size())) return none;
    return groups_[static_cast<std::size_t>(typeIndex)];
}

}  // namespace server
