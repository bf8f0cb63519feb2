/*
 * Converts the unlock-guide answer to JSON and back, with the facility pointer itself as the
 * single member under `info`.
 */
#include "protocol/records/UnlockGuide.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { map("info", record.info); };

}  // namespace

void to_json(Json& j, const UnlockGuide& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, UnlockGuide& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
