#pragma once

namespace protocol {

// The balance a reward is paid into.
enum class RewardType : int {
    money = 0,
    redpacket = 1,
    yuanbao = 2,
    satisfication = 3,
};

}  // namespace protocol
