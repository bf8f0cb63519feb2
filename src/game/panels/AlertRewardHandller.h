#pragma once
// The reward dialog (AlertReward): a reward taken as it is or doubled by a video. Task rewards are
// credited by the task operation, so their plain button sends nothing to the server.
#include <optional>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/frame/PageHandlers.h"
#include "game/panels/AlertRewardModel.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class Node;
}  // namespace engine

namespace game {

class AlertRewardHandller : public engine::Component {
  public:
    engine::Ref<engine::Label> infoLabel;
    engine::Ref<engine::Node> doubleBtn;
    engine::Ref<engine::Node> giftPin;
    engine::Ref<engine::Node> placeholder;

    // Called by the page's opener with the reward and whom to tell the amount taken.
    void refreshRewardData(std::optional<AlertRewardModel> model, PageCallback callback);
    void directAction();
    void doubleAction();

    static void reflect(engine::Reflect<AlertRewardHandller>& r);

  private:
    PageCallback callback;
    std::optional<AlertRewardModel> model;

    void closePage();
};

}  // namespace game
