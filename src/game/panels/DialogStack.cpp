#include "game/panels/DialogStack.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/scene/Component.h"
#include "game/ui/GuideRectMask.h"

namespace game {

DialogStack& DialogStack::instance() {
    static DialogStack stack;  // one window, one stack of dialogs
    return stack;
}

void DialogStack::enter(const engine::Ref<engine::Component>& dialog, std::function<void()> close) {
    leave(dialog.get());
    entries.push_back({dialog, std::move(close)});
}

void DialogStack::leave(const engine::Component* dialog) {
    std::erase_if(entries, [dialog](const Entry& e) { return !e.dialog || e.dialog.get() == dialog; });
}

engine::Component* DialogStack::top() const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (engine::Component* c = it->dialog.get(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void DialogStack::onBackKey() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine || engine->app().mobile || !engine->backKeyDown()) return;
    if (handledFrame == engine->time().frameCount) return;
    handledFrame = engine->time().frameCount;
    // The tutorial's overlay lets taps through its hole only, and the dialogs it points into (the
    // unlock dialog, the first red packet) are left through the button it shows: a dialog closed by
    // Escape would leave its step with nothing to go on.
    if (GuideRectMask::holdsScreen(engine->scene())) return;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (engine::Component* c = it->dialog.get(); c && c->isActiveAndEnabled()) {
            auto close = it->close;  // the close may change the stack
            if (close) close();
            return;
        }
}

}  // namespace game
