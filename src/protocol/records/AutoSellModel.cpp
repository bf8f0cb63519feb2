/*
 * Converts AutoSellModel to and from JSON through one key list, nested lists included.
 */
#include "protocol/records/AutoSellModel.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    // Elements are AutoSellItem records, which have their own to_json and from_json.
    map("items", record.items);
    map("shelf", record.shelf);
    map("total_money", record.total_money);
};

}  // namespace

void to_json(Json& j, const AutoSellModel& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, AutoSellModel& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
