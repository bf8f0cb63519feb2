#pragma once

#include <string_view>

#include "protocol/Json.h"

namespace protocol {

// The counts behind the task badges.
struct TaskCount {
    static constexpr std::string_view recordName = "TaskCount";

    int everyday_count = 0;     // Tasks whose reward waits to be claimed, daily...
    int achievement_count = 0;  // ...and achievements.
};

void to_json(Json& j, const TaskCount& record);
void from_json(const Json& j, TaskCount& record);

}  // namespace protocol
