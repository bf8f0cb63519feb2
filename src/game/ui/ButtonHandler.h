#pragma once
// Enlarges an element while it is pressed. Once the element has been dragged it stays its size on
// later presses (the drag flag is kept for the element's life).
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace game {

class ButtonHandler : public engine::Component,
                      public engine::DragHandler,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler {
  public:
    bool dragged() const { return isDraging; }

    void onBeginDrag(engine::PointerEventData&) override {}
    void onDrag(engine::PointerEventData&) override { isDraging = true; }
    void onEndDrag(engine::PointerEventData&) override {}
    void onPointerDown(engine::PointerEventData&) override {
        if (!isDraging) node().setLocalScale({1.2f, 1.2f, 1.2f});
    }
    void onPointerUp(engine::PointerEventData&) override { node().setLocalScale({1, 1, 1}); }

  private:
    bool isDraging = false;
};

}  // namespace game
