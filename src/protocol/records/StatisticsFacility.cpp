/*
 * Carries the unlock panel's argument to JSON and back; one `fields` list serves both directions,
 * so the keys written and read stay the same.
 */
#include "protocol/records/StatisticsFacility.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("from", record.from);
    map("prop", record.prop);
};

}  // namespace

void to_json(Json& j, const StatisticsFacility& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, StatisticsFacility& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
