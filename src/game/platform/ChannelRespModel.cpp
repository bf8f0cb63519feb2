/*
 * Maps the native message envelope to and from JSON, for the dispatcher that reads it and the
 * desktop ad code that writes it.
 */
#include "game/platform/ChannelRespModel.h"

#include "protocol/records/RecordJson.h"

namespace game {

namespace {
constexpr auto kFields = [](auto& r, auto& map) {
    map("code", r.code);
    map("data", r.data);
    map("msg", r.msg);
    map("type", r.type);
    map("eventType", r.eventType);
};
}  // namespace

void to_json(protocol::Json& j, const ChannelRespModel& record) {
    protocol::writeFields(j, record, kFields);
}

void from_json(const protocol::Json& j, ChannelRespModel& record) {
    protocol::readFields(j, record, kFields);
}

}  // namespace game
