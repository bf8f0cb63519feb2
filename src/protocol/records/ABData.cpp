/*
 * Converts ABData to and from JSON through one shared field list, so both directions use the same
 * keys.
 */
#include "protocol/records/ABData.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

// auto& lets record bind as const for writing, mutable for reading.
constexpr auto fields = [](auto& record, auto& map) {
    map("version", record.version);
    map("expName", record.expName);
    map("config", record.config);
    map("isPublish", record.isPublish);
};

}  // namespace

void to_json(Json& j, const ABData& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, ABData& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
