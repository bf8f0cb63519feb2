#pragma once

namespace protocol {

// Why a shelf changed: a customer picked, a thief stole, or the shelf was laid out anew.
enum class ShelfEventType : int {
    pick = 0,
    steal = 1,
    refresh = 2,
};

}  // namespace protocol
