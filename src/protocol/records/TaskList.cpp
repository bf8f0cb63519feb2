/*
 * Converts a task tab to JSON and back, handing the whole row vector and the renewal countdown to
 * the mapper under fixed keys.
 */
#include "protocol/records/TaskList.h"

#include "protocol/records/RecordJson.h"

namespace protocol {

namespace {

constexpr auto fields = [](auto& record, auto& map) {
    map("items", record.items);
    map("refresh_seconds", record.refresh_seconds);
};

}  // namespace

void to_json(Json& j, const TaskList& record) {
    writeFields(j, record, fields);
}

void from_json(const Json& j, TaskList& record) {
    readFields(j, record, fields);
}

}  // namespace protocol
