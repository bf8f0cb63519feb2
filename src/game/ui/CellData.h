#pragma once
// What every item shown in a table says about itself: the size of its row. The table lays rows out
// by the height component along its scroll axis (a horizontal table steps by the height as well).
#include "engine/core/Math.h"

namespace game {

class CellData {
  public:
    virtual ~CellData() = default;
    virtual engine::Vec2 cellSize() const = 0;
};

}  // namespace game
