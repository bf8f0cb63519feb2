/*
 * Turns the player's share link into a QR picture when the component starts. InviteCreateQR picks
 * the link and draws it, while InviteQRCodeAlert only closes the dialog, with both of its buttons
 * doing the same.
 */
#include "game/cashout/InviteQRCodeAlert.h"

#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/qr/QrCode.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "game/cashout/CashoutUi.h"
#include "game/frame/Global.h"

namespace game {

void InviteCreateQR::start() {
    // Without a user model or link, codeStr keeps its value, and createQRCode decides whether that
    // is long enough to draw.
    if (Global::userModel && !Global::userModel->share_url.empty()) codeStr = Global::userModel->share_url;
    encoded = engine::Bitmap::blank(256, 256, engine::qrLight);
    createQRCode(codeStr);
}

void InviteCreateQR::createQRCode(const std::string& url) {
    if (url.size() < 2) {
        engine::logInfo("no share link, no QR code");
        return;
    }
    // The bitmap is kept in a member, so it lives as long as the component that shows it.
    encoded = engine::encodeQrBitmap(url, 256, 256);
    cashout_ui::showPicture(my_image.get(), encoded);
}

void InviteCreateQR::reflect(engine::Reflect<InviteCreateQR>& r) {
    r.field("my_image", &InviteCreateQR::my_image);
}

void InviteQRCodeAlert::confirmButtonClick() {
    engine::destroyImmediate(&node());
}

void InviteQRCodeAlert::closeButtonClick() {
    engine::destroyImmediate(&node());
}

void InviteQRCodeAlert::reflect(engine::Reflect<InviteQRCodeAlert>& r) {
    r.field("qrcodeImage", &InviteQRCodeAlert::qrcodeImage)
        .method("confirmButtonClick", &InviteQRCodeAlert::confirmButtonClick)
        .method("closeButtonClick", &InviteQRCodeAlert::closeButtonClick);
}

}  // namespace game
