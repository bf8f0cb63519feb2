#pragma once

#include <string_view>
#include <vector>

#include "protocol/Json.h"
#include "protocol/records/GameTask.h"

namespace protocol {

// The rows of one task tab.
struct TaskList {
    static constexpr std::string_view recordName = "TaskList";

    std::vector<GameTask> items;
    // Seconds until the daily tasks renew at the server's day boundary; 0 from a server that does not say.
    int refresh_seconds = 0;
};

void to_json(Json& j, const TaskList& record);
void from_json(const Json& j, TaskList& record);

}  // namespace protocol
