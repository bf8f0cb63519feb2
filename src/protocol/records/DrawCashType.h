#pragma once

namespace protocol {

// Which balance a cash-out draws on.
enum class DrawCashType : int {
    yuanbao = 0,
    redpacket = 1,
    invite = 2,
};

}  // namespace protocol
