#pragma once

namespace protocol {

// Where the facility unlock panel was opened from; it decides which analytics names the panel reports.
enum class UnlockFrom : int {
    none = 0,
    building = 1,
    unlockGuide = 2,
    field = 3,
};

}  // namespace protocol
