#pragma once
// The behaviour of one walking figure for one visit at a time: the walk along its waypoints, picking
// at the shelves, the cashier queue and payment, the thief chase, speech and facing. Figures are pooled;
// startEnter resets everything a visit needs.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerClickHandler.h"
#include "game/market/MarketEnums.h"
#include "game/market/RolePosition.h"

namespace engine {
template <class T>
class Reflect;
class Animator;
class Random;
}  // namespace engine

namespace game {

class Role;
class PropHandler;
class RoleBubbleHandler;

class RoleHandller : public engine::Component, public engine::PointerClickHandler {
  public:
    engine::Ref<engine::Node> emptyBag;
    engine::Ref<engine::Node> fullBag;
    engine::Ref<engine::Node> follow;
    engine::Ref<engine::Node> mountTrans;
    engine::Ref<RoleBubbleHandler> roleBubbleHandler;
    engine::Ref<PropHandler> propHandler;
    float speed = 0;
    std::shared_ptr<Role> role;
    bool firstPick = false;
    bool picked = false;
    // Set when the tutorial starts: its first customer walks faster.
    static bool guideSpeedFlag;

    void startEnter(std::shared_ptr<Role> newRole, engine::Vec3 startPos, PropHandler* handler);
    void moveNextPos();
    void checkRolePickPos(const RolePosition& p);
    void playPickAnimation(const RolePosition& p);
    engine::Routine delayPlayPickAnimation(RolePosition p);
    void backPickAnimFinished();
    void frontPickAnimFinished();
    void hitAnimFinished();
    void rolePay();
    void thiefClicked();
    void callNextCustomer(bool atEnd);
    engine::Routine callCustomer(float delayTime);
    void showCustomerDialog(DialogTipType type);
    void showIconBubble(int cropType, float showTime);
    void setRotationAngles(float angle);
    engine::Node* cashIconTrans() const;
    void syncRoleBubble();
    // Back to the pool under the figure's asset; the bubble is hidden, not destroyed.
    void returnToPool();

    engine::Animator* animator() const;

    void onPointerClick(engine::PointerEventData& event) override;
    void fixedUpdate() override;
    void lateUpdate() override;
    static void reflect(engine::Reflect<RoleHandller>& r);

  private:
    void walkStep(float step);
    void arrive();
    void afterPickAnimation(bool backPick);
    bool isThief() const;
    bool isCustomer() const;
    engine::Vec3 targetPoint() const;
    void setFlag(const char* name, bool value);
    engine::Random& rd() const;

    bool walkingWithoutAnimator = false;  // the walking flag of a figure that has no state machine
};

}  // namespace game
