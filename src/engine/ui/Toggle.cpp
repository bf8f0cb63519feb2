/*
 * Keeps an on/off state and mirrors it in the enabled flag of the check graphic. A click must pass
 * isInteractable before it reaches setIsOn, and start applies the initial state to the graphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/asset/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::reflect(Reflect<Toggle>& r) {
    r.field("isOn", &Toggle::isOn_)
        .field("interactable", &Toggle::interactable_)
        .field("graphic", &Toggle::graphic_);
}

bool Toggle::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::interactableAt(node());
}

Graphic* Toggle::graphic() const {
    return graphic_.get();
}

void Toggle::start() {
    showState();
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // State and graphic change first, so a listener that reads isOn() sees the new value.
    setIsOnWithoutNotify(on);
    onValueChanged_.invoke(on);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::showState() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

}  // namespace engine
