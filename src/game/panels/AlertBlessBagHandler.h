#pragma once
// The bless bag: both the bag waiting in the market (BlessBag, tapped to open its dialog) and the
// dialog that opens it with a video (AlertBlessBag). On both the light rays "ShineBg" behind it turn.
// The bag's tap frees its market slot and removes the bag, once, before the dialog opens.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/market/BlessBagSlot.h"

namespace engine {
template <class T>
class Reflect;
class Node;
}  // namespace engine

namespace game {

class AlertHandler;

class AlertBlessBagHandler : public engine::Component, public BlessBagSlot {
  public:
    engine::Ref<engine::Node> blessBtnTrans;

    void initBless(int blessIndex, PropHandler* handler) override;
    // The market's bag was tapped.
    void blessClicked();
    // The dialog's button: a video opens the bag.
    void openBlessBag();

    int slot() const { return blessIndex; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    static void reflect(engine::Reflect<AlertBlessBagHandler>& r);

  private:
    engine::Ref<engine::Component> propHandler;
    engine::Ref<engine::Node> shineBgTrans;
    engine::Ref<AlertHandler> alertHandler;
    int blessIndex = -1;
    bool clicked = false;
};

}  // namespace game
