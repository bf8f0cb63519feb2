/*
 * Converts an invited friend to and from JSON. Both directions use the same list, so a member
 * added to Friend stays out of the JSON until it is listed here.
 */
#include "protocol/records/Friend.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("mid", record.mid);
    map("nick", record.nick);
    map("image", record.image);
    map("amount", record.amount);
    map("active", record.active);
    map("first_time", record.first_time);
};

}  // namespace

void to_json(Json& j, const Friend& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, Friend& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
