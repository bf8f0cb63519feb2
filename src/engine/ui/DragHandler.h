#pragma once
// Begins once the pressed pointer moves beyond the drag threshold; ends on release.
#include "engine/ui/PointerEventData.h"

namespace engine {

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(PointerEventData& event) = 0;
    virtual void onDrag(PointerEventData& event) = 0;
    virtual void onEndDrag(PointerEventData& event) = 0;
};

}  // namespace engine
