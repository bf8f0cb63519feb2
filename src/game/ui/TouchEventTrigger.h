#pragma once
// Makes an element a button with separate tap and long-press events, enlarged while pressed. A press
// held longer than durationThreshold seconds fires onLongPress once and suppresses the tap.
// The element shrinks back wherever the finger lifts.
#include "engine/asset/MethodBinding.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

class TouchEventTrigger : public engine::Component,
                          public engine::PointerDownHandler,
                          public engine::PointerUpHandler,
                          public engine::PointerExitHandler,
                          public engine::PointerClickHandler {
  public:
    float durationThreshold = 1;
    bool touchZoomed = true;
    // Prefab bindings, then the run-time listeners.
    engine::MethodBinding onLongPressBinding;
    engine::MethodBinding onClickBinding;
    engine::UiEvent<> onLongPress;
    engine::UiEvent<> onClick;

    bool isPressed() const { return isPointerDown; }
    bool longPressFired() const { return longPressTriggered; }

    void onPointerDown(engine::PointerEventData& event) override;
    void onPointerUp(engine::PointerEventData& event) override;
    void onPointerExit(engine::PointerEventData& event) override;
    void onPointerClick(engine::PointerEventData& event) override;
    void update() override;
    static void reflect(engine::Reflect<TouchEventTrigger>& r);

  private:
    bool isPointerDown = false;
    bool longPressTriggered = false;
    double timePressStarted = 0;
};

}  // namespace game
