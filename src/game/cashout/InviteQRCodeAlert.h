#pragma once
// The face-to-face invitation: the player's share link as a QR code to scan.
#include <string>

#include "engine/core/Ref.h"
#include "engine/image/Bitmap.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Reflect;
class Image;
}  // namespace engine

namespace game {

class InviteCreateQR : public engine::Component {
  public:
    engine::Ref<engine::Image> my_image;

    // A text shorter than two characters makes no code.
    void createQRCode(const std::string& url);

    void start() override;
    static void reflect(engine::Reflect<InviteCreateQR>& r);

  private:
    std::string codeStr;
    engine::Bitmap encoded;
};

class InviteQRCodeAlert : public engine::Component {
  public:
    engine::Ref<engine::Image> qrcodeImage;

    void confirmButtonClick();
    void closeButtonClick();

    static void reflect(engine::Reflect<InviteQRCodeAlert>& r);
};

}  // namespace game
