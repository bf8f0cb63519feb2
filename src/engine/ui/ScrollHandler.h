#pragma once
// Mouse wheel over the node.
#include "engine/ui/PointerEventData.h"

namespace engine {

class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEventData& event) = 0;
};

}  // namespace engine
