/*
 * Converts one past cash-out to and from JSON. The kind is mapped as a plain integer, so the
 * record can also hold a value that DrawCashType does not name.
 */
#include "protocol/records/DrawRecordItem.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("amount", record.amount);
    map("create_time", record.create_time);
    map("type", record.type);
    map("type_name", record.type_name);
};

}  // namespace

void to_json(Json& j, const DrawRecordItem& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, DrawRecordItem& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
