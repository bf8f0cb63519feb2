#pragma once

namespace protocol {

// What a task counts.
enum class TaskType : int {
    unlock = 0,
    satisfication = 1,
    money = 2,
    payCustomers = 3,
    callCustomers = 4,
    video = 5,
    redpacket = 6,
    login = 7,
};

}  // namespace protocol
