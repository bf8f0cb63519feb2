#pragma once
// A tappable element. A click runs the prefab's onClick binding and then the run-time listeners;
// nothing happens while the button is not interactable (itself or through a canvas group above).
// The colour tint shows pressed and disabled states on the target graphic without touching its
// colour.
#include <functional>

#include "engine/asset/MethodBinding.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerEnterHandler.h"
#include "engine/ui/PointerExitHandler.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

template <class T>
class Reflect;
class Graphic;

enum class ButtonTransition { None = 0, ColorTint = 1 };

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
  public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    // Interactable, active and not switched off by a canvas group.
    bool isInteractable() const;

    MethodBinding& onClick() { return onClick_; }
    void addListener(std::function<void()> listener) { listeners_.addListener(std::move(listener)); }
    void removeAllListeners() { listeners_.removeAllListeners(); }
    std::size_t listenerCount() const { return listeners_.listenerCount(); }
    // Runs the click actions as a tap would, interactable or not (for code that clicks for the player).
    void invokeClick();

    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);
    ButtonTransition transition() const { return transition_; }
    void setTransition(ButtonTransition transition) { transition_ = transition; }
    bool pressed() const { return pressed_; }

    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onPointerClick(PointerEventData& event) override;
    void onPointerEnter(PointerEventData& event) override;
    void onPointerExit(PointerEventData& event) override;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(Reflect<Button>& r);

  private:
    void applyTint();

    bool interactable_ = true;
    MethodBinding onClick_;
    UiEvent<> listeners_;
    ButtonTransition transition_ = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic_;
    Color normalColor_{255, 255, 255, 255};
    Color pressedColor_{200, 200, 200, 255};
    Color disabledColor_{200, 200, 200, 128};
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine
