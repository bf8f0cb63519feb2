/*
 * Maps a task to and from one JSON object through a shared member list, with the enumerations
 * carried as integers.
 */
#include "protocol/records/GameTask.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("id", record.id);
    map("status", record.status);
    map("task_type", record.task_type);
    map("name", record.name);
    // An unknown number such as 25 survives the cast; propTypeName(25) is then empty.
    map("obj_type", record.obj_type);
    map("obj_id", record.obj_id);
    map("val", record.val);
    map("money", record.money);
    map("current", record.current);
};

}  // namespace

void to_json(Json& j, const GameTask& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, GameTask& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
