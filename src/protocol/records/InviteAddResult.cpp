/*
 * Maps the answer's single integer to and from JSON; a fresh record keeps 0 when `mid` is absent
 * or null.
 */
#include "protocol/records/InviteAddResult.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { map("mid", record.mid); };

}  // namespace

void to_json(Json& j, const InviteAddResult& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, InviteAddResult& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
