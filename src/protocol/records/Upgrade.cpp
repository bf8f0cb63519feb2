/*
 * Converts the upgrade answer to JSON and back, nesting the version record under `info` instead of
 * spreading its members out.
 */
#include "protocol/records/Upgrade.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { map("info", record.info); };

}  // namespace

void to_json(Json& j, const Upgrade& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, Upgrade& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
