#pragma once
// The gold-ingot cash-out page: the balance converted to yuan at the rate tier the player's
// satisfaction earns, paid out whole from 0.30 yuan on.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/data/CashCents.h"

namespace engine {
template <class T>
class Reflect;
class Label;
}  // namespace engine

namespace game {

class AlertDrawYuanBaoHandller : public engine::Component {
  public:
    engine::Ref<engine::Label> yuanBaoLabel;
    engine::Ref<engine::Label> moneyLabel;
    engine::Ref<engine::Label> ratioLabel1;
    engine::Ref<engine::Label> ratioLabel2;
    engine::Ref<engine::Label> drawDescLabel;
    std::vector<engine::Ref<engine::Label>> itemLabels;
    std::vector<engine::Ref<engine::Label>> valueLabels;

    void refreshData();
    void drawAciton();
    void showDrawRecord();

    void start() override;
    static void reflect(engine::Reflect<AlertDrawYuanBaoHandller>& r);

  private:
    // What the balance is worth, exact: tested against the minimum before the fraction is cut off.
    CashCents::Worth money;
};

}  // namespace game
