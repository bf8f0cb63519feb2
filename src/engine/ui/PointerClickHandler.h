#pragma once
// Down and up on the same handler, without moving beyond the drag threshold in between.
#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& event) = 0;
};

}  // namespace engine
