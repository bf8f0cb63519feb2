/*
 * Turns pointer events into clicks and a tint. The handlers and setters change the state first and
 * then call applyTint, which derives the colour from pressed_, pointerInside_ and isInteractable.
 * A click passes through onPointerClick to invokeClick, which calls the bound method and then the
 * listeners.
 */
#include "engine/ui/Button.h"

#include "engine/asset/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFieldCodecs.h"

namespace engine {

template <>
struct FieldCodec<ButtonTransition> {
    static void read(const nlohmann::json& v, ButtonTransition& out, InstantiateContext& ctx,
                     const std::string& f) {
        static constexpr std::array<std::pair<const char*, ButtonTransition>, 2> names{
            {{"none", ButtonTransition::None}, {"colorTint", ButtonTransition::ColorTint}}};
        readNamedEnum(v, out, ctx, f, names);
    }
};

void Button::reflect(Reflect<Button>& r) {
    r.field("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick_)
        .field("transition", &Button::transition_)
        .field("targetGraphic", &Button::targetGraphic_)
        .field("normalColor", &Button::normalColor_)
        .field("pressedColor", &Button::pressedColor_)
        .field("disabledColor", &Button::disabledColor_)
        .method("invokeClick", &Button::invokeClick);
}

bool Button::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::interactableAt(node());
}

void Button::setInteractable(bool value) {
    interactable_ = value;
    // A press does not survive being switched off, so switching on again under a held finger shows
    // the normal colour.
    if (!value) pressed_ = false;
    applyTint();
}

// Does not ask isInteractable; onPointerClick does that, so a direct call clicks a disabled button
// too.
void Button::invokeClick() {
    // Copies: an action may destroy this button (closing its page).
    MethodBinding binding = onClick_;
    UiEvent<> listeners = listeners_;
    binding.invoke();
    listeners.invoke();
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return node().getComponent<Graphic>();
}

void Button::setTargetGraphic(Graphic* graphic) {
    targetGraphic_ = Ref<Graphic>(graphic);
    applyTint();
}

void Button::onPointerDown(PointerEventData&) {
    if (!isInteractable()) return;
    pressed_ = true;
    pointerInside_ = true;
    applyTint();
}

void Button::onPointerUp(PointerEventData&) {
    // Not guarded by isInteractable: a press has to end even if the button was disabled during it.
    pressed_ = false;
    applyTint();
}

void Button::onPointerClick(PointerEventData&) {
    if (!isInteractable()) return;
    invokeClick();
}

void Button::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    applyTint();
}

void Button::onPointerExit(PointerEventData&) {
    // pressed_ is kept: dragging out shows the normal colour and dragging back in the pressed one,
    // until the pointer is released.
    pointerInside_ = false;
    applyTint();
}

void Button::onEnable() {
    pressed_ = false;
    applyTint();
}

void Button::onDisable() {
    pressed_ = false;
    pointerInside_ = false;
    applyTint();
}

void Button::update() {
    // Interactability may change from outside (a canvas group, the flag); keep the tint honest.
    applyTint();
}

void Button::applyTint() {
    if (transition_ != ButtonTransition::ColorTint) return;
    // Null when no target is set and the node has no Graphic either; the button then works without
    // a tint.
    Graphic* g = targetGraphic();
    if (!g) return;
    // Tested first, so the disabled colour wins even while a press is held.
    if (!isInteractable())
        g->setTint(disabledColor_);
    else if (pressed_ && pointerInside_)
        g->setTint(pressedColor_);
    else
        g->setTint(normalColor_);
}

}  // namespace engine
