#pragma once
// An on/off switch: a click flips it; the check graphic is shown while it is on.
#include "engine/scene/Component.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

template <class T>
class Reflect;
class Graphic;

class Toggle : public Component, public PointerClickHandler {
  public:
    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the state changes.
    void setIsOn(bool on);
    // Changes the state without telling the listeners (restoring a saved setting).
    void setIsOnWithoutNotify(bool on);
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    bool isInteractable() const;
    Graphic* graphic() const;
    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    void onPointerClick(PointerEventData& event) override;
    void start() override;
    static void reflect(Reflect<Toggle>& r);

  private:
    void showState();

    bool isOn_ = false;
    bool interactable_ = true;
    Ref<Graphic> graphic_;
    UiEvent<bool> onValueChanged_;
};

}  // namespace engine
