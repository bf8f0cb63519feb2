#pragma once

namespace protocol {

// Only a `drawCash` player sees cash-out elements, advertisements and video rewards.
enum class UserType : int {
    normal = 0,
    drawCash = 1,
};

}  // namespace protocol
