#pragma once
// The settings page: the player's head, nickname, level and invitation code; the sound and
// recommendation switches, the invitation entries, the legal pages, about, cancellation, the update
// check and logout.
#include <string>

#include "engine/core/Ref.h"
#include "engine/image/Bitmap.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class AlertSettingHandler : public engine::Component {
  public:
    engine::Ref<engine::Image> voiceBtn;
    engine::Ref<engine::Image> recommendBtn;
    engine::Ref<engine::Image> levelProgress;
    engine::Ref<engine::Label> levelLabel;
    engine::Ref<engine::Label> nickLabel;
    engine::Ref<engine::Label> inviteCodeLabel;
    engine::Ref<engine::Label> qqNumLabel;
    engine::Ref<engine::Image> headIcon;
    engine::Ref<engine::Node> inputBar;
    engine::Ref<engine::Node> sharePin;
    engine::Ref<engine::Node> inviteCodeRow;

    static constexpr const char* kOnImage = "Images/checked";
    static constexpr const char* kOffImage = "Images/unchecked";

    void imageLoaded(const engine::Bitmap& texture);
    void showAgreement();
    void showPolicy();
    void showAboutMe();
    void showCancellation();
    void logout();
    void voiceSwitch();
    void copyAction();
    void copyQQAction();
    void inviteAction();
    void inputInviteCode();
    void checkUpdate();
    void recommend();

    // The store key of a player's recommendation switch: kept on the device per player, so a login
    // (whose answer knows nothing of it) does not turn it back.
    static std::string recommendKey(long long mid);

    void start() override;
    static void reflect(engine::Reflect<AlertSettingHandler>& r);

  private:
    void showSwitch(const engine::Ref<engine::Image>& image, bool on);
};

}  // namespace game
