#include "game/panels/DialogStack.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/scene/Component.h"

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
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (engine::Component* c = it->dialog.get(); c && c->isActiveAndEnabled()) {
            auto close = it->close;  // the close may change the stack
            if (close) close();
            return;
        }
}

}  // namespace game
