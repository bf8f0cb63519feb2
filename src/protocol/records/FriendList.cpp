/*
 * Converts the friend list to and from JSON under the key "items", whose elements are shared
 * pointers instead of plain records.
 */
#include "protocol/records/FriendList.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) { map("items", record.items); };

}  // namespace

void to_json(Json& j, const FriendList& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, FriendList& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
