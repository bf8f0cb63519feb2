#pragma once
// The growth display on a field: the crop pictures, and while growing a bar and the time left. Taken
// from the pool for a field that is not empty, returned when the field is drawn empty.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/FieldStatu.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
}  // namespace engine

namespace game {

class PropHandler;

class GrownHandler : public engine::Component {
  public:
    protocol::FieldStatuPtr fieldStatu;
    std::vector<engine::Ref<engine::Image>> cropIcons;
    engine::Ref<engine::Node> progressBg;
    engine::Ref<engine::Image> progress;
    engine::Ref<engine::Label> ratioLabel;
    float ripeTime = 0;
    float remainTime = 0;
    engine::Ref<PropHandler> propHandler;

    void refreshGrownStatu(const protocol::FieldStatuPtr& statu, PropHandler* handler);

    // The server refused this field's ripe report: it asks again after a short further wait.
    void askAgainLater();
    static constexpr float kRetrySeconds = 5;

    void update() override;
    static void reflect(engine::Reflect<GrownHandler>& r);

  private:
    bool barShown() const;
    void showGrowth(float share);
};

}  // namespace game
