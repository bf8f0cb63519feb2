/*
 * Moves crops through their life in the player's state: a field is planted and harvested into the
 * warehouse, restock lays units out on the shelves, and customers take them from there. Picked
 * units wait for collectMoney, stolen ones can return through warehouseAdd, and autoSell turns
 * stock into a pending sale for the time away. Stock, shelves and the picked and stolen counts are
 * shared by these operations, so a unit must leave one place when it enters the next. Refusals are
 * thrown as ApiError, and the caller saves the changed turn.
 */
#include "server/game/Market.h"

#include <algorithm>
#include <set>

#include "server/game/ApiError.h"
#include "server/game/Progress.h"
#include "server/game/Unlocks.h"
#include "server/game/Views.h"

namespace server {

using protocol::ErrorCode;
using protocol::Json;

namespace {

// Just a coarse limit for numbers in a request. Whether the crop exists, or is the one held, is
// checked separately where it is used.
constexpr int kMaxIndex = 1000000;

// Does no range check: the index must already lie between 0 and kFieldCount - 1, as the parameter
// parsing of the callers ensures.
FieldState& fieldAt(PlayerState& state, int index) {
    return state.field[static_cast<std::size_t>(index)];
}

// A crop's id is also its position in the content's list, which is what makes this lookup valid.
const CropDef& cropAt(const PlayerTurn& turn, int cropId) {
    const auto& crops = turn.content.crops();
    if (cropId < 0 || cropId >= static_cast<int>(crops.size()))
        throw ApiError(ErrorCode::Para, "unknown crop " + std::to_string(cropId), "参数错误");
    return crops[static_cast<std::size_t>(cropId)];
}

// Gives 0 for a facility that is locked or whose variant the content does not have, so callers can
// treat both as no bonus.
int gainOfFacilityInUse(const PlayerTurn& turn, int typeIndex) {
    const BuildState& build = turn.state.status(typeIndex);
    const auto& variants = turn.content.variants(typeIndex);
    if (build.use < 0 || build.use >= static_cast<int>(variants.size())) return 0;
    return variants[static_cast<std::size_t>(build.use)].gainValue;
}

void requireFieldInUse(const PlayerTurn& turn, int index) {
    if (turn.state.field[static_cast<std::size_t>(index)].build.use < 0)
        throw ApiError(ErrorCode::PlantUpdateErr, "field " + std::to_string(index) + " is locked",
                       "田地还未解锁");
}

// A growing crop may be taken as ripe once its time has passed (with a little tolerance for clocks),
// at once during the tutorial and after a paid mature-at-once. The tolerance runs at the growth speed:
// with fast growth a real five seconds would pass crops of several game minutes as ripe at once.
bool mayRipen(const PlayerTurn& turn, const FieldState& field) {
    if (field.ripeSoon || turn.state.tutorial) return true;
    // The factor is held at 1 or more, so it cannot divide by zero. Five seconds at a factor of 60
    // leave 83 ms.
    const std::int64_t tolerance = static_cast<std::int64_t>(turn.content.rules().ripeToleranceSeconds) *
                                   1000 / std::max(1, turn.options.fastFactor);
    // The tolerance counts as time already grown: with 600,000 ms to grow and 5,000 ms of
    // tolerance, the crop passes from 595,000 ms after planting.
    return turn.nowMs - field.plantTime + tolerance >= Market::growthMs(turn, field.cropIndex);
}

// Planting a locked crop unlocks it first when the player meets its conditions (the seed panel's crop
// dialog hands over to planting): the unlock price is paid once, on top of the planting.
void plant(PlayerTurn& turn, const std::vector<int>& fields, int cropId) {
    // All checks, for every field and for the full price, come before the first change, so either
    // all the fields are planted or none.
    const CropDef& crop = cropAt(turn, cropId);
    // Unlocked crops are an unbroken run of ids up to unlockMax, so one comparison tells whether
    // this one is still locked.
    const bool unlocking = cropId > turn.state.crop.unlockMax;
    if (unlocking && turn.state.satisfaction < crop.unlockSatisfaction)
        throw ApiError(ErrorCode::PlantUpdateErr, "crop " + std::to_string(cropId) + " is locked",
                       "该作物还未解锁");
    for (int index : fields) {
        requireFieldInUse(turn, index);
        // The status Harvest stands for an empty field: it is what harvesting leaves behind and
        // the only one that may be planted.
        if (fieldAt(turn.state, index).status != static_cast<int>(Plant::Harvest))
            throw ApiError(ErrorCode::PlantUpdateErr, "field " + std::to_string(index) + " is not empty",
                           "田地上还有作物");
    }
    // plantCost is in whole units of money and the balance in hundredths: a cost of 20 on three
    // fields takes 6,000.
    const Cents cost = static_cast<Cents>(crop.plantCost) * 100 * static_cast<Cents>(fields.size());
    const Cents unlockCost = unlocking ? crop.unlockMoney : 0;
    // Both prices are checked as one sum; otherwise the unlocking could use up the money that the
    // planting needs.
    if (turn.state.money < cost + unlockCost)
        throw ApiError(ErrorCode::PlantUpdateErr, "not enough money to plant", "钞票不足");
    if (unlocking) Unlocks::unlockCrop(turn, cropId);
    // Takes the planting cost alone; the unlock price is not charged here.
    turn.change(Currency::money, -cost, "plant");
    for (int index : fields) {
        FieldState& field = fieldAt(turn.state, index);
        field.status = static_cast<int>(Plant::Growing);
        field.cropIndex = cropId;
        field.plantTime = turn.nowMs;
        // Cleared so that a paid mature-at-once of an earlier crop does not carry over to this
        // one.
        field.ripeSoon = false;
    }
}

// Takes one unit from a crop count; false when there is none.
bool takeOne(CropCounts& counts, int crop) {
    const auto it = counts.find(crop);
    if (it == counts.end() || it->second <= 0) return false;
    // An entry that reaches zero is removed, so that the counts hold no empty crops.
    if (--it->second == 0) counts.erase(it);
    return true;
}

}  // namespace

// Does not look at the field's status: the caller must have made sure that a ripe crop stands
// there, or the same field would yield twice.
void Market::harvest(PlayerTurn& turn, int index) {
    FieldState& field = fieldAt(turn.state, index);
    const CropDef& crop = cropAt(turn, field.cropIndex);
    const int gain = std::clamp(gainOfFacilityInUse(turn, 7 + index), 0, 1000);
    // Whole numbers, rounded down: an output of 10 with a gain of 25 gives 12.
    const int yield = crop.output * (100 + gain) / 100;
    // The whole yield has to fit, as a harvest is not split. The check comes before any change, so
    // a refused crop stays on the field.
    if (Market::warehouseTotal(turn.state) + yield > Market::warehouseCapacity(turn))
        throw ApiError(ErrorCode::WarehouseFullErr, "warehouse full", "仓库已满，请先卖掉一些蔬菜");
    turn.state.warehouse[crop.id] += yield;
    turn.state.harvested[crop.id] += yield;
    field.status = static_cast<int>(Plant::Harvest);
    field.ripeSoon = false;
    // The first harvest ends the tutorial, and from then on mayRipen holds crops to their growing
    // time.
    turn.state.tutorial = false;
    Market::restock(turn.state);
}

// Counts the warehouse alone; units laid out on shelves take up no room in it.
int Market::warehouseTotal(const PlayerState& state) {
    int total = 0;
    for (const auto& [crop, weight] : state.warehouse) total += weight;
    return total;
}

int Market::warehouseCapacity(const PlayerTurn& turn) {
    const int gain = gainOfFacilityInUse(turn, 1);
    // A gain of 0 means no warehouse facility is in use, and the default capacity applies.
    return gain > 0 ? gain : turn.content.rules().defaultWarehouseCapacity;
}

// Worked out anew at each call, so a change of the facility in use also affects crops already
// growing. Ten minutes at normal speed with a gain of 20 give 600,000 * 80 / 100 = 480,000 ms. The
// gain is capped at 90, which leaves at least a tenth of the time.
std::int64_t Market::growthMs(const PlayerTurn& turn, int cropId) {
    const auto& crops = turn.content.crops();
    if (cropId < 0 || cropId >= static_cast<int>(crops.size())) return 0;
    const int pipe = std::clamp(gainOfFacilityInUse(turn, 4), 0, 90);
    const std::int64_t full = static_cast<std::int64_t>(crops[static_cast<std::size_t>(cropId)].ripeMinutes) *
                              60000 / std::max(1, turn.options.fastFactor);
    return full * (100 - pipe) / 100;
}

// Gives each empty slot of an unlocked shelf one unit of the crop with the largest stock, chosen
// afresh for each slot. With five of crop 1 and four of crop 2, three slots get 1, 1 and 2,
// provided crop 1 comes first in the map, since a tie keeps the earlier entry. A negative slot is
// an empty one.
void Market::restock(PlayerState& state) {
    for (auto& shelf : state.shelf) {
        if (shelf.build.use < 0) continue;
        for (int& slot : shelf.crops) {
            if (slot >= 0) continue;
            auto best = state.warehouse.end();
            for (auto it = state.warehouse.begin(); it != state.warehouse.end(); ++it) {
                if (it->second > 0 && (best == state.warehouse.end() || it->second > best->second)) best = it;
            }
            // No stock is left for this slot, so none is left for the others either.
            if (best == state.warehouse.end()) return;
            slot = best->first;
            if (--best->second == 0) state.warehouse.erase(best);
        }
    }
}

void Market::initialise(PlayerTurn& turn) {
    auto& s = turn.state;
    // Set to zero first, so that the start money is booked through change like other income and
    // the balance equals that booking.
    s.money = 0;
    turn.change(Currency::money, turn.content.rules().startMoney, "start");
    // Has to be set before the two loops, which compare their conditions with it.
    s.satisfaction = turn.content.rules().startSatisfaction;
    for (int type = 0; type < 18; ++type) {
        const auto& variants = turn.content.variants(type);
        if (!variants.empty() && variants[0].unlockMoney == 0 &&
            variants[0].unlockSatisfaction <= s.satisfaction) {
            s.status(type) = BuildState{0, 0};
        }
    }
    int crop = -1;
    for (const auto& def : turn.content.crops()) {
        // Stops at the first crop that is not free, because unlockMax can only describe an
        // unbroken run: with crops 0, 1 and 3 free but 2 priced, it becomes 1.
        if (def.unlockMoney != 0 || def.unlockSatisfaction > s.satisfaction) break;
        crop = def.id;
    }
    // Crop 0 is open even if the content makes no crop free, so a new player can plant something.
    s.crop = BuildState{std::max(crop, 0), std::max(crop, 0)};
}

// Moves one field to the status the client asks for, if its present status allows it. Growing
// plants, Riped and RipedBird only mark the field, and Harvest collects the crop.
Json Market::fieldUpdate(PlayerTurn& turn, const Params& params) {
    const int index = params.integer("field_index", 0, kFieldCount - 1);
    const int cropId = params.integer("crop_index", 0, kMaxIndex);
    const int status = params.integer("status", 0, 3);
    requireFieldInUse(turn, index);
    FieldState& field = fieldAt(turn.state, index);
    const auto current = static_cast<Plant>(field.status);
    // Catches a client with an outdated view of the field. Planting is exempt, since it brings a
    // new crop, and so is an empty field, whose crop index is a leftover.
    if (status != static_cast<int>(Plant::Growing) && current != Plant::Harvest && cropId != field.cropIndex)
        throw ApiError(ErrorCode::PlantUpdateErr, "crop index differs from the field's",
                       "作物信息已过期，请刷新");
    bool harvested = false;
    switch (static_cast<Plant>(status)) {
        case Plant::Growing:
            plant(turn, {index}, cropId);
            break;
        case Plant::Riped:
            // A field that is already ripe, with or without a sparrow, accepts the report and
            // stays unchanged, so repeating it does no harm.
            if (current == Plant::Growing) {
                if (!mayRipen(turn, field))
                    throw ApiError(ErrorCode::PlantUpdateErr, "crop not ripe yet", "作物还没有成熟");
                field.status = static_cast<int>(Plant::Riped);
            } else if (current == Plant::Harvest) {
                throw ApiError(ErrorCode::PlantUpdateErr, "nothing grows on the field", "田地上没有作物");
            }
            break;
        case Plant::RipedBird:
            if (current == Plant::Riped) {
                field.status = static_cast<int>(Plant::RipedBird);
            } else if (current != Plant::RipedBird) {
                throw ApiError(ErrorCode::PlantUpdateErr, "a sparrow only lands on a ripe field",
                               "作物还没有成熟");
            }
            break;
        case Plant::Harvest:
            if (current == Plant::Harvest)
                throw ApiError(ErrorCode::PlantUpdateErr, "nothing to harvest", "田地上没有作物");
            // A growing crop may be harvested without being reported ripe first, as long as its
            // time has passed.
            if (current == Plant::Growing && !mayRipen(turn, field))
                throw ApiError(ErrorCode::PlantUpdateErr, "crop not ripe yet", "作物还没有成熟");
            Market::harvest(turn, index);
            harvested = true;
            break;
    }
    return Views::gamePartInfo(turn, harvested);
}

Json Market::oneKeyPlant(PlayerTurn& turn, const Params& params) {
    const auto fields = params.integers("field_indexes", 0, kFieldCount - 1, kFieldCount);
    const int cropId = params.integer("crop_index", 0, kMaxIndex);
    // A field listed twice would pass the empty check both times, as plant checks all before it
    // changes any, and would be paid for twice.
    if (std::set<int>(fields.begin(), fields.end()).size() != fields.size())
        throw ApiError(ErrorCode::Para, "field listed twice", "参数错误");
    if (!fields.empty()) plant(turn, fields, cropId);
    return Views::gamePartInfo(turn, false);
}

// Event 0 records a unit as picked, event 1 as stolen, and event 2 takes nothing and only refills
// the shelves.
Json Market::shelfUpdate(PlayerTurn& turn, const Params& params) {
    const int event = params.integer("event", 0, 2);
    if (event == 2) {
        restock(turn.state);
        return Views::gamePartInfo(turn, true);
    }
    const int shelfId = params.integer("shelf_id", 0, kShelfCount - 1);
    const int cropId = params.integer("crop_type", 0, kMaxIndex);
    const int position = params.integer("position", 0, kShelfSlots - 1);
    (void)params.optionalText("uid", 256);
    auto& shelf = turn.state.shelf[static_cast<std::size_t>(shelfId)];
    if (shelf.build.use < 0) throw ApiError(ErrorCode::ShelfUpdateErr, "shelf is locked", "货架还未解锁");
    int& slot = shelf.crops[static_cast<std::size_t>(position)];
    // The client has to name the crop it saw. If the slot was emptied or refilled meanwhile, the
    // request is refused rather than taking a different crop.
    if (slot < 0 || slot != cropId)
        throw ApiError(ErrorCode::ShelfUpdateErr, "slot does not hold that crop", "货架上的菜已经被拿走了");
    // Emptied before restock runs, which may put a new unit into this same slot.
    slot = -1;
    if (event == 0) {
        turn.state.picked[cropId] += 1;
    } else {
        turn.state.stolen[cropId] += 1;
    }
    restock(turn.state);
    return Views::gamePartInfo(turn, true);
}

// The list names one crop per unit. Each unit must be found in the picked count and is removed
// from it, so a repeated request earns nothing more.
Json Market::collectMoney(PlayerTurn& turn, const Params& params) {
    const auto crops = params.integers("crops", 0, kMaxIndex, 64);
    Cents takings = 0;
    for (int cropId : crops) {
        // Unknown crops and units that were not picked are passed over, and the rest of the list
        // is still paid.
        if (cropId >= static_cast<int>(turn.content.crops().size())) continue;
        if (!takeOne(turn.state.picked, cropId)) continue;
        turn.state.paid[cropId] += 1;
        const int price = turn.content.crops()[static_cast<std::size_t>(cropId)].price;
        // Takings are in hundredths, totalMoney in whole units: prices of 3 and 5 give 800 and 8.
        takings += static_cast<Cents>(price) * 100;
        turn.state.totalMoney += price;
        Progress::count(turn, 2, price);
    }
    // The rewards are given once per paying request, however many units it held, and not at all
    // when nothing was paid.
    if (takings > 0) {
        const auto& rules = turn.content.rules();
        turn.change(Currency::money, takings, "pay");
        turn.state.satisfaction += rules.paymentSatisfaction;
        // The level is kept in hundredths, so the cap is scaled too: a maxLevel of 50 stops it at
        // 5,000.
        turn.state.levelHundredths =
            std::min(turn.state.levelHundredths + rules.paymentLevel, rules.maxLevel * 100);
        if (turn.canDrawCash()) turn.change(Currency::redPacket, rules.paymentRedPacket, "pay");
        turn.state.totalCustomer += 1;
        Progress::count(turn, 3, 1);
    }
    return Views::gamePartInfo(turn, false);
}

Json Market::warehouseAdd(PlayerTurn& turn, const Params& params) {
    const int cropId = params.integer("crop", 0, kMaxIndex);
    const int weight = params.integer("weight", 1, 1000);
    // Only stock recorded as stolen can come back, so a request cannot create crops. The weight
    // moves from one count to the other, once the warehouse is known to have room.
    const auto it = turn.state.stolen.find(cropId);
    if (it == turn.state.stolen.end() || it->second < weight)
        throw ApiError(ErrorCode::WarehouseAddErr, "that crop was not stolen", "没有被偷走的蔬菜");
    if (warehouseTotal(turn.state) + weight > warehouseCapacity(turn))
        throw ApiError(ErrorCode::WarehouseFullErr, "warehouse full", "仓库已满，请先卖掉一些蔬菜");
    it->second -= weight;
    if (it->second == 0) turn.state.stolen.erase(it);
    turn.state.warehouse[cropId] += weight;
    restock(turn.state);
    Json j = Json::object();
    // The answer has the same fields as that of autoSell, with no items and no money because
    // nothing was sold.
    j["items"] = Json::array();
    j["shelf"] = Views::shelves(turn.state);
    j["total_money"] = 0;
    return j;
}

Json Market::warehouseList(PlayerTurn& turn) {
    Json items = Json::array();
    for (const auto& [crop, weight] : turn.state.warehouse) {
        if (weight <= 0) continue;
        Json item = Json::object();
        item["crop_type"] = crop;
        item["weight"] = weight;
        items.push_back(std::move(item));
    }
    Json j = Json::object();
    j["items"] = std::move(items);
    j["total_weight"] = warehouseTotal(turn.state);
    return j;
}

// Sells stock for the time away, at a fixed number of units per minute up to a maximum. Units come
// off the shelves first and then out of the warehouse.
Json Market::autoSell(PlayerTurn& turn) {
    const auto& rules = turn.content.rules();
    const int fast = std::max(1, turn.options.fastFactor);
    const std::int64_t awayMs = turn.state.awayMs;
    // Used up at once, even when the absence turns out too short to sell anything, so that one
    // absence cannot be sold twice.
    turn.state.awayMs = 0;
    const std::int64_t minuteMs = 60000 / fast;
    std::int64_t units = 0;
    // Needs facility 0 in use and a minimum absence. Ten minutes at normal speed and two units per
    // minute give 20 units, if the maximum allows it.
    if (turn.state.facility[0].use >= 0 &&
        awayMs >= static_cast<std::int64_t>(rules.autoSellMinMinutes) * minuteMs)
        units = std::min<std::int64_t>(awayMs / minuteMs * rules.autoSellPerMinute, rules.autoSellMaxUnits);

    std::map<int, int> sold;
    for (auto& shelf : turn.state.shelf) {
        for (int& slot : shelf.crops) {
            if (units <= 0) break;
            if (slot < 0) continue;
            sold[slot] += 1;
            slot = -1;
            --units;
        }
    }
    for (auto it = turn.state.warehouse.begin(); it != turn.state.warehouse.end() && units > 0;) {
        // The last crop may be sold in part: 7 units against stocks of 5 and 4 take 5 and 2,
        // leaving 2 behind.
        const int take = static_cast<int>(std::min<std::int64_t>(units, it->second));
        sold[it->first] += take;
        units -= take;
        it->second -= take;
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = it->second == 0 ? turn.state.warehouse.erase(it) : std::next(it);
    }
    Json items = Json::array();
    std::int64_t total = 0;
    for (const auto& [crop, count] : sold) {
        turn.state.autoSold[crop] += count;
        const std::int64_t money =
            static_cast<std::int64_t>(count) * turn.content.crops()[static_cast<std::size_t>(crop)].price;
        total += money;
        Json item = Json::object();
        item["crop"] = crop;
        item["money"] = money;
        items.push_back(std::move(item));
    }
    // The proceeds wait here, in hundredths, and the balance is not touched. The answer below
    // reports the same sum in whole units.
    turn.state.pendingAutoSale += total * 100;
    // Fills the emptied slots from what remains, before the shelves are put into the answer.
    restock(turn.state);
    Json j = Json::object();
    j["items"] = std::move(items);
    j["shelf"] = Views::shelves(turn.state);
    j["total_money"] = total;
    return j;
}

}  // namespace server
