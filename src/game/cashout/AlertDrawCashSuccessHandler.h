#pragma once
// The receipt after a payment: the amount, the player's name and head, today's date.
#include "engine/core/Ref.h"
#include "engine/image/Bitmap.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
}  // namespace engine

namespace game {

class AlertDrawCashSuccessHandler : public engine::Component {
  public:
    engine::Ref<engine::Label> moneyLabel;
    engine::Ref<engine::Label> nameLabel;
    engine::Ref<engine::Label> timeLabel;
    engine::Ref<engine::Image> headIcon;

    void refreshPageData(float money);
    void imageLoaded(const engine::Bitmap& texture);
    void btnClicked();

    void start() override;
    static void reflect(engine::Reflect<AlertDrawCashSuccessHandler>& r);
};

}  // namespace game
