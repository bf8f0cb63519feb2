/*
 * Times a press across callbacks: pointer down stamps the engine clock, update() compares the
 * stamp with the current time, and the click handler reads longPressTriggered to decide whether
 * the tap still counts. Release leaves that flag alone, so it holds until the next press clears
 * it.
 */
#include "game/ui/TouchEventTrigger.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/scene/Node.h"

namespace game {

void TouchEventTrigger::reflect(engine::Reflect<TouchEventTrigger>& r) {
    r.field("durationThreshold", &TouchEventTrigger::durationThreshold)
        .field("touchZoomed", &TouchEventTrigger::touchZoomed)
        .field("onLongPress", &TouchEventTrigger::onLongPressBinding)
        .field("onClick", &TouchEventTrigger::onClickBinding);
}

void TouchEventTrigger::onPointerDown(engine::PointerEventData&) {
    timePressStarted = engine::Engine::current().time().time;
    isPointerDown = true;
    longPressTriggered = false;
    if (touchZoomed) node().setLocalScale({1.2f, 1.2f, 1.2f});
}

void TouchEventTrigger::update() {
    if (!isPointerDown || longPressTriggered) return;
    // Strictly greater: with a threshold of 1, a press at 10.0 fires on the first update past
    // 11.0.
    if (engine::Engine::current().time().time - timePressStarted > durationThreshold) {
        // Set before invoking, so listeners already see longPressFired() as true.
        longPressTriggered = true;
        onLongPressBinding.invoke();
        onLongPress.invoke();
    }
}

void TouchEventTrigger::onPointerUp(engine::PointerEventData&) {
    isPointerDown = false;
    if (touchZoomed) node().setLocalScale({1, 1, 1});
}

void TouchEventTrigger::onPointerExit(engine::PointerEventData&) {
    isPointerDown = false;
}

void TouchEventTrigger::onPointerClick(engine::PointerEventData&) {
    if (longPressTriggered) return;
    onClickBinding.invoke();
    onClick.invoke();
}

}  // namespace game
