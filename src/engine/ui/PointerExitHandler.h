/*
 * Pure interface for a pointer leaving a node, the counterpart of PointerEnterHandler.
 */
#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& event) = 0;
};

}  // namespace engine
