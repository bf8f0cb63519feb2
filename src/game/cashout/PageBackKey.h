#pragma once
// A full-screen page closed by Escape on the desktop like a dialog: while active it stands in the
// dialog stack, and the topmost page's back action runs (the page's own back button does the same).
#include "engine/asset/MethodBinding.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

class PageBackKey : public engine::Component {
  public:
    engine::MethodBinding onBack;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(engine::Reflect<PageBackKey>& r);
};

}  // namespace game
