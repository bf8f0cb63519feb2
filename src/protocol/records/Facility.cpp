/*
 * Converts facility variants to and from JSON, orders them by what they cost to unlock and derives
 * their picture path. The path depends on type_index and id, so the kind must be set before it is
 * asked for.
 */
#include "protocol/records/Facility.h"

#include "protocol/records/PropType.h"
#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("id", record.id);
    map("name", record.name);
    map("unlock_satisfaction", record.unlock_satisfaction);
    map("unlock_money", record.unlock_money);
    map("gain_red_packet", record.gain_red_packet);
    map("gain_satisfaction", record.gain_satisfaction);
    map("gain_money", record.gain_money);
    map("gain_value", record.gain_value);
    map("type_index", record.type_index);
    map("isSelected", record.isSelected);
    map("unlocked", record.unlocked);
    map("isUsing", record.isUsing);
};

}  // namespace

void to_json(Json& j, const Facility& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, Facility& record) {
    readFields(j, record, fields);
}

int Facility::CompareTo(const Facility& other) const {
    // Money counts only on equal satisfaction: 10 with money 500 sorts before 20 with money 0.
    if (unlock_satisfaction != other.unlock_satisfaction) {
        return unlock_satisfaction < other.unlock_satisfaction ? -1 : 1;
    }
    if (unlock_money != other.unlock_money) return unlock_money < other.unlock_money ? -1 : 1;
    return 0;
}

std::string Facility::spritePath() const {
    std::string kind;
    // Tested from the highest range down, because a shelf value would also pass the field test
    // below.
    if (type_index >= static_cast<int>(PropType::shelve)) {
        kind = "shelve";
    } else if (type_index >= static_cast<int>(PropType::field)) {
        kind = "field";
    } else if (type_index >= 0) {
        kind = propTypeName(type_index);
    } else {
        // A negative kind has no name to look up, so its digits stand in for one.
        kind = std::to_string(type_index);
    }
    // Ids count from 0 but pictures from 1: type_index 8 with id 2 gives
    // "Images/facilities/field_goods_3".
    return "Images/facilities/" + kind + "_goods_" + std::to_string(id + 1);
}

}  // namespace protocol
