#pragma once
// The open dialogs in the order they came up, so that Escape on the desktop closes the topmost one.
// Every dialog component (AlertHandler and the handlers of dialogs with their own logic) enters when
// it becomes active and leaves when it goes; each asks onBackKey in its update, and the first to ask
// in a frame closes the topmost dialog. The phone's back key keeps its own rule (the global
// controller's exit toast), and on the main screen without a dialog Escape does nothing. While the
// tutorial's overlay dims the screen Escape closes nothing either.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class DialogStack {
  public:
    static DialogStack& instance();

    void enter(const engine::Ref<engine::Component>& dialog, std::function<void()> close);
    void leave(const engine::Component* dialog);
    // Called every frame by each open dialog; closes the topmost once per Escape press.
    void onBackKey();
    // The topmost open dialog, or nullptr.
    engine::Component* top() const;

  private:
    struct Entry {
        engine::Ref<engine::Component> dialog;
        std::function<void()> close;
    };
    std::vector<Entry> entries;
    std::uint64_t handledFrame = ~std::uint64_t{0};
};

}  // namespace game
