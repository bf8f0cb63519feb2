/*
 * Pure interface for pointer presses; the implementer may change the event it receives.
 */
#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& event) = 0;
};

}  // namespace engine
