/*
 * Converts the agreement answer to JSON and back; the shared pointer goes to the mapper as it is
 * and is not dereferenced here.
 */
#include "protocol/records/UserNormalData.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { map("user_agreement", record.user_agreement); };

}  // namespace

void to_json(Json& j, const UserNormalData& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, UserNormalData& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
