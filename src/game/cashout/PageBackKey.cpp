/*
 * Registers the page with DialogStack while it is enabled and passes each update on to the stack,
 * which calls back into onBack.
 */
#include "game/cashout/PageBackKey.h"

#include "engine/asset/Reflect.h"
#include "game/panels/DialogStack.h"

namespace game {

void PageBackKey::onEnable() {
    engine::Ref<engine::Component> self(this);
    DialogStack::instance().enter(self, [self] {
        if (auto* key = dynamic_cast<PageBackKey*>(self.get())) key->onBack.invoke();
    });
}

void PageBackKey::onDisable() {
    // Undoes onEnable, so a disabled page no longer receives the back action.
    DialogStack::instance().leave(this);
}

void PageBackKey::update() {
    DialogStack::instance().onBackKey();
}

void PageBackKey::reflect(engine::Reflect<PageBackKey>& r) {
    r.field("onBack", &PageBackKey::onBack);
}

}  // namespace game
