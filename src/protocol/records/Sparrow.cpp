/*
 * Maps the two sparrow limits to and from JSON as integers; 3.0 is read as 3, while 3.5 throws
 * RecordError.
 */
#include "protocol/records/Sparrow.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("ripe_count", record.ripe_count);
    map("max_count", record.max_count);
};

}  // namespace

void to_json(Json& j, const Sparrow& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, Sparrow& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
