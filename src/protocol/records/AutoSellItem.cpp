/*
 * Converts one AutoSellItem to and from JSON using the same key list both ways.
 */
#include "protocol/records/AutoSellItem.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

// Generic, so one lambda serves const and mutable records.
constexpr auto fields = [](auto& record, auto& map) {
    map("crop", record.crop);
    map("money", record.money);
};

}  // namespace

void to_json(Json& j, const AutoSellItem& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, AutoSellItem& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
