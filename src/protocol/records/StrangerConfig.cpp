/*
 * Converts the two passer-by intervals to JSON and back, the generic `fields` lambda binding a
 * const record for writing and a mutable one for reading.
 */
#include "protocol/records/StrangerConfig.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("full_interval", record.full_interval);
    map("few_interval", record.few_interval);
};

}  // namespace

void to_json(Json& j, const StrangerConfig& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, StrangerConfig& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
