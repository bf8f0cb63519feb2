#pragma once
// The share card's content: the player's avatar and nickname, the slogan with the product name, the
// invitation code and a QR code of the share link. Once the avatar is on the card (or known to be
// missing) the card's camera takes its one picture.
#include "engine/core/Ref.h"
#include "engine/image/Bitmap.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
}  // namespace engine

namespace game {

class ShareHandller : public engine::Component {
  public:
    // How long the card waits for the avatar before it is captured with the default head.
    static constexpr float kAvatarWaitSeconds = 5.f;

    engine::Ref<engine::Label> nameLabel;
    engine::Ref<engine::Image> headIcon;
    engine::Ref<engine::Label> shareTextLabel;
    engine::Ref<engine::Label> iniviteCodeLabel;
    engine::Ref<engine::Image> qrCodeIcon;

    void configShareInfo();
    // The nickname, slogan, code and QR code of the logged-in player, without taking the picture.
    void fillCard();
    void imageLoaded(const engine::Bitmap& texture);

    static void reflect(engine::Reflect<ShareHandller>& r);

  private:
    void capture();
    engine::Routine captureWithoutAvatar();
    bool captured = false;
};

}  // namespace game
