/*
 * Maps this mixed answer to and from JSON through one member list.
 */
#include "protocol/records/NormalResult.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("time", record.time);
    map("video_ad", record.video_ad);
    map("withdraw_value", record.withdraw_value);
    // Stays null in a fresh record when the answer has no `user`, so test it before use.
    map("user", record.user);
    map("tip", record.tip);
};

}  // namespace

void to_json(Json& j, const NormalResult& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, NormalResult& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
