#pragma once
// The earnings made while the player was away (AlertAutoSaleInfo): how long, the five smallest
// takings by crop, the total, and the choice of taking it as it is or doubled by a video.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/AutoSellModel.h"
#include "protocol/records/DateDiffTime.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class Image;
class Node;
}  // namespace engine

namespace game {

class AlertAutoSaleHandler : public engine::Component {
  public:
    engine::Ref<engine::Label> totalLabel;
    engine::Ref<engine::Label> titleLabel;
    engine::Ref<engine::Label> yuanbaoLabel;
    std::vector<engine::Ref<engine::Node>> rows;
    std::vector<engine::Ref<engine::Image>> icons;
    std::vector<engine::Ref<engine::Label>> textLabels;
    engine::Ref<engine::Node> moreIcon;
    engine::Ref<engine::Node> giftPin;
    engine::Ref<engine::Node> placeholder;
    engine::Ref<engine::Node> doubleBtn;

    void refreshData(protocol::AutoSellModel model, const protocol::DateDiffTime& timeSpan);
    // The background tap and the plain button: take the takings as they are.
    void directAction();
    void doubleAction();

    int total() const { return total_; }
    // "老板您离开了03时05分09秒\n在我的打理下菜市场<color #EB5C41> 累计卖出</color>了" (days only when above
    // 0).
    static std::string awayTitle(const protocol::DateDiffTime& timeSpan);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(engine::Reflect<AlertAutoSaleHandler>& r);

  private:
    int total_ = 0;
    bool taken = false;

    void closePage();
};

}  // namespace game
