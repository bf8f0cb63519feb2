/*
 * Turns the two badge counts into JSON members and back; a count added to the struct must also be
 * listed in `fields` to travel.
 */
#include "protocol/records/TaskCount.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("everyday_count", record.everyday_count);
    map("achievement_count", record.achievement_count);
};

}  // namespace

void to_json(Json& j, const TaskCount& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, TaskCount& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
