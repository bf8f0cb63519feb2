#pragma once
// The about page: the app's version and name, and the two legal links.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
class Label;
}  // namespace engine

namespace game {

class AboutMeHandler : public engine::Component {
  public:
    engine::Ref<engine::Label> versionLabel;
    engine::Ref<engine::Label> appNameLabel;

    void userAgreementClick();
    void userPolicyClick();

    void start() override;
    static void reflect(engine::Reflect<AboutMeHandler>& r);
};

}  // namespace game
