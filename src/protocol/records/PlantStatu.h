#pragma once

namespace protocol {

// State of one field. `Harvest` is the empty field, ready for planting.
enum class PlantStatu : int {
    Harvest = 0,
    Growing = 1,
    Riped = 2,
    RipedBird = 3,
};

}  // namespace protocol
