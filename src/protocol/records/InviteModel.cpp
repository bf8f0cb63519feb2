/*
 * Maps the invitation totals and the friend list to and from JSON.
 */
#include "protocol/records/InviteModel.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("invite_amount", record.invite_amount);
    map("invite_count", record.invite_count);
    // Reading replaces the list as a whole; nothing compares its length with `invite_count`.
    map("items", record.items);
};

}  // namespace

void to_json(Json& j, const InviteModel& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, InviteModel& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
