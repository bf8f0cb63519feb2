#pragma once
// Sent to the handler that took the press, wherever the pointer is released (or as soon as a
// drag of another node takes the pointer over).
#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& event) = 0;
};

}  // namespace engine
