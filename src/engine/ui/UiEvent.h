#pragma once
// A list of run-time listeners (a button's clicks, a scroll area's position, an input field's text).
// Listeners are called in the order they were added; the list is copied first so a listener may add
// or remove listeners, or destroy the widget, while it runs.
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& listener : copy) listener(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
