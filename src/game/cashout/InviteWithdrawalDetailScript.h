#pragma once
// Withdrawal of invitation earnings in the fixed amounts of the configuration.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/InviteModel.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class Node;
}  // namespace engine

namespace game {

class InviteWithdrawalDetailScript : public engine::Component {
  public:
    engine::Ref<engine::Label> balanceLabel;
    std::vector<engine::Ref<engine::Node>> drawCashBtnTrans;
    engine::Ref<engine::Label> descLabel;
    engine::Ref<engine::Node> safeContainerTrans;

    void backButtonClicked();
    void rightButtonClicked();
    void selectImmediateWithdrawalButtonClicked(int index);
    void immediateWithdrawalButtonClicked();

    // "#0.00" + the small unit.
    static std::string balanceText(float amount);
    float selected() const { return selectNum; }
    // The balance of an answer.
    void showBalance(const protocol::InviteModel& invites);

    void start() override;
    static void reflect(engine::Reflect<InviteWithdrawalDetailScript>& r);

  private:
    void showBalance();
    float selectNum = 0;
    protocol::InviteModel model;
};

}  // namespace game
