#pragma once
// One variant button of the build menu: picture, price badge and state background. A tap opens the
// unlock dialog for it.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "protocol/records/Facility.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class BuildItem : public engine::Component {
  public:
    engine::Ref<engine::Image> goodIcon, backIcon;
    engine::Ref<engine::Label> cashLabel;
    engine::Ref<engine::Node> cashObj;
    int index = 0;
    protocol::FacilityPtr model;

    void UpdateContent(const protocol::FacilityPtr& variant);
    void itemClicked();
    static void reflect(engine::Reflect<BuildItem>& r);
};

}  // namespace game
