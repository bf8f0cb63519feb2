#pragma once
// The frame every page is drawn in: the cream panel, the red title ribbon and the close button
// (prefab Frame/PanelFrame). The page prefab nests the frame and gives this component its title;
// the close button closes the page through the page's AlertHandler.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
}

namespace game {

class PanelFrame : public engine::Component {
  public:
    std::string title;
    bool showClose = true;

    void setTitle(const std::string& text);
    // Closes the page the frame is on (its AlertHandler; a page without one is destroyed).
    void closePage();

    void awake() override;
    static void reflect(engine::Reflect<PanelFrame>& r);
};

}  // namespace game
