/*
 * Maps the notification to and from JSON; an absent or null `url` stays empty in a fresh record
 * and is written back as "".
 */
#include "protocol/records/NotificationInfo.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("text", record.text);
    map("url", record.url);
};

}  // namespace

void to_json(Json& j, const NotificationInfo& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, NotificationInfo& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
