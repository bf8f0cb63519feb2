#pragma once
// The tutorial overlay: a full-screen dimming image with a rectangular hole over the element the
// player should tap, a text box with a continue button, and a figure. Taps pass only through the
// hole. The hole opens at least as large as the screen and shrinks onto its target in about 0.3 s.
//
// The hole is measured from its target on every frame, so it follows a target that moves (a walking
// customer's cash bubble) and the tap test always agrees with what is drawn. When a target is
// destroyed mid-step the overlay stops dimming and lets every tap through until the next step gives
// it a new target: it never becomes a wall that swallows the whole screen.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/RaycastFilter.h"
#include "game/ui/GuidePosType.h"

namespace engine {
template <class T>
class Reflect;
class Camera;
class Image;
class Label;
class Node;
class RawImage;
class Scene;
}  // namespace engine

namespace game {

class GuideRectMask : public engine::Component, public engine::RaycastFilter {
  public:
    GuidePosType posType = GuidePosType::none;
    engine::Ref<engine::RawImage> saleRoleImage;
    engine::Ref<engine::Label> descLabel;
    engine::Ref<engine::Node> containerTrans;
    engine::Ref<engine::Node> continueBtn;
    engine::Ref<engine::Node> minTrans;

    // Enters a step from the continue button (the main screen's step driver); without one the
    // continue button does nothing.
    std::function<void(GuidePosType)> stepDriver;

    // Shows the step with the hole on target (on minTrans when there is none).
    void configTargetTrans(GuidePosType step, engine::Node* target);
    // Changes the text box only; the hole stays.
    void configUIData(GuidePosType step);
    void continueNextAction();
    // The overlay's own tap: ends the tutorial once the last step was reached through the button.
    void overlayTapped();
    bool endsOnTap() const { return tapEnds; }

    bool isRaycastLocationValid(engine::Vec2 screenPoint, const engine::Camera* camera) const override;

    engine::Node* target() const { return targetTrans.get(); }
    // The hole in the overlay canvas's local units: centre and present half sizes.
    engine::Vec2 holeCenter() const { return center; }
    engine::Vec2 holeHalfSize() const { return {currentOffsetX, currentOffsetY}; }
    engine::Vec2 holeTargetHalfSize() const { return {targetOffsetX, targetOffsetY}; }
    // The target was destroyed during its step: the overlay lets taps through.
    bool targetLost() const { return lost; }
    // Whether an overlay of the scene dims the screen now (it then decides what can be tapped).
    static bool holdsScreen(const engine::Scene& scene);

    void awake() override;
    void update() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<GuideRectMask>& r);

  private:
    // The target's rect on screen (pixels, lower left origin as the engine's screen points).
    bool targetScreenRect(engine::Rect& out) const;
    // Measures the target again: centre and final half sizes.
    bool measureTarget();
    void writeMaterial();
    void placeTextBox();
    void setDimmed(bool dimmed);

    engine::Ref<engine::Node> targetTrans;
    bool hadTarget = false;  // targetTrans was a real element when the step began
    bool lost = false;
    bool tapEnds = false;
    engine::Ref<engine::Image> image;
    engine::Vec2 center{0, 0};
    float targetOffsetX = 0, targetOffsetY = 0;
    float currentOffsetX = 0, currentOffsetY = 0;
    float shrinkTime = 0.3f;
    float shrinkVelocityX = 0, shrinkVelocityY = 0;
};

}  // namespace game
