/*
 * Converts a BlessBagConfig to and from JSON; both directions pass the same field list, so their
 * keys and order are kept in one place.
 */
#include "protocol/records/BlessBagConfig.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("pos", record.pos);
    map("interval", record.interval);
};

}  // namespace

void to_json(Json& j, const BlessBagConfig& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, BlessBagConfig& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
