#pragma once

#include <string>
#include <string_view>

#include "protocol/Json.h"
#include "protocol/records/PropType.h"
#include "protocol/records/TaskStatu.h"
#include "protocol/records/TaskType.h"

namespace protocol {

// One daily or achievement task.
struct GameTask {
    static constexpr std::string_view recordName = "GameTask";

    std::string id;
    TaskStatu status{};
    TaskType task_type{};
    std::string name;     // Display text.
    PropType obj_type{};  // The object an unlock task names.
    int obj_id = 0;
    int val = 0;      // The target.
    int money = 0;    // The reward in play money.
    int current = 0;  // Progress towards `val`.
};

void to_json(Json& j, const GameTask& record);
void from_json(const Json& j, GameTask& record);

}  // namespace protocol
