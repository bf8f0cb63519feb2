/*
 * Pure interface for a pointer coming onto a node, with its event data.
 */
#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& event) = 0;
};

}  // namespace engine
