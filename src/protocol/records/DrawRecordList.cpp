/*
 * Converts the cash-out record list to and from JSON, with the records under the key "items"
 * instead of a bare array.
 */
#include "protocol/records/DrawRecordList.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { map("items", record.items); };

}  // namespace

void to_json(Json& j, const DrawRecordList& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, DrawRecordList& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
