#pragma once
// The in-game toast window: messages one after another in a box that sizes itself to the text, with a
// short show-and-fade animation. Fetched from the object pool when needed, returned when idle.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Label;
class Animator;
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class TipWindowHandle : public engine::Component {
  public:
    engine::Ref<engine::Image> toastBg;
    engine::Ref<engine::Label> toast;
    engine::Ref<engine::Animator> anim;

    void showToast(const std::string& tip);
    void addTips(const std::vector<std::string>& tips);
    void showPlayTip(const std::string& tip);
    // End of one message's animation (the animation's clip event).
    void perTipShowDone();

    bool showing() const { return isShowing; }
    std::size_t queued() const { return tipQueue.size(); }
    const std::optional<std::string>& currentTip() const { return current; }

    static void reflect(engine::Reflect<TipWindowHandle>& r);

  private:
    bool isShowing = false;
    std::deque<std::string> tipQueue;
    std::optional<std::string> current;
};

}  // namespace game
