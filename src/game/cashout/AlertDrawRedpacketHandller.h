#pragma once
// The red-packet cash-out page: fixed payout steps, the first unpaid one selected with its
// conditions and a bar; a step whose conditions all hold is paid on its tap.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/DrawCashItem.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class AlertDrawRedpacketHandller : public engine::Component {
  public:
    engine::Ref<engine::Label> moneyLabel;
    engine::Ref<engine::Label> satisficationLabel;
    engine::Ref<engine::Label> ratioLabel;
    engine::Ref<engine::Label> drawDescLabel;
    engine::Ref<engine::Image> progress;
    std::vector<engine::Ref<engine::Node>> cashBtns;

    void refreshData();
    void cashBtnClicked(int index);
    void showDrawRecords();
    bool checkIfCanDraw(int index);
    void configCashBtn(engine::Node* cashBtn, const protocol::DrawCashItem& item, int index, bool selected);

    int selectedStep() const { return selectedIndex; }

    void start() override;
    static void reflect(engine::Reflect<AlertDrawRedpacketHandller>& r);

  private:
    engine::Ref<engine::Node> selectedCashBtn;
    int selectedIndex = -1;
    float money = 0;
    std::vector<protocol::DrawCashItemPtr> cashItems;
};

}  // namespace game
