#pragma once
// The speech and icon bubbles of one figure. They hang in the UI over the figure, so they live under
// the main container and follow the figure every frame.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/market/MarketEnums.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Random;
}  // namespace engine

namespace game {

class RoleBubbleHandler : public engine::Component {
  public:
    engine::Ref<engine::Node> tipBubble;
    engine::Ref<engine::Label> tipLabel;
    engine::Ref<engine::Node> iconBubble;
    engine::Ref<engine::Image> tipIcon;
    IconType iconType = IconType::crop;
    std::function<void()> clickedAction;
    int hitTotalCount = 3;
    int hitCurrentCount = 0;

    void setIcon(IconType type, int cropType, float showTime, std::function<void()> clickAction);
    void showTipBubble(const std::string& tip, float showTime);
    void setChatText(const std::string& text);
    // Moves the speech bubble sideways, when its figure is near an edge, so it stays inside the screen.
    void keepTipInside();
    void iconClicked();
    void hideTipBubble();
    void hideIconBubble();
    // Counts one tap on a thief; diedAction(true) once the last hit lands.
    void hitedAction(engine::Random& rd, const std::function<void(bool)>& diedAction);
    engine::Vec3 iconBubblePosition() const;
    void resetData() { hitCurrentCount = 0; }

    static void reflect(engine::Reflect<RoleBubbleHandler>& r);

  private:
    engine::Routine hideLater(bool tip, float seconds, int generation);
    void showTipBubbleKeepingIcon(const std::string& tip);
    int tipGeneration = 0;
    int iconGeneration = 0;
};

}  // namespace game
