/*
 * Fills the share card from the logged-in player and triggers a screenshot of it. configShareInfo
 * writes the texts and the QR code, then two paths race: the avatar download ending in
 * imageLoaded, and the captureWithoutAvatar routine that waits for it. Both finish in capture, and
 * the captured flag they share lets whichever comes first win. That flag is never cleared, so one
 * component takes at most one picture.
 */
#include "game/cashout/ShareHandller.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/qr/QrCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cashout/CameraCapture.h"
#include "game/frame/Global.h"
#include "game/net/ImageLoadManager.h"

namespace game {

namespace {

engine::SpritePtr spriteOf(engine::Bitmap picture) {
    auto sprite = std::make_shared<engine::Sprite>();
    // The size must be read before the next line, which moves the pixels out of picture.
    sprite->nativeSize = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
    sprite->bitmap = std::make_shared<engine::Bitmap>(std::move(picture));
    return sprite;
}

}  // namespace

void ShareHandller::fillCard() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return;
    // Each reference is fetched and tested separately, so a card lacking one element still gets
    // the others.
    if (engine::Label* label = nameLabel.get()) label->setText(user->nick);
    const std::string product = engine::Engine::current().app().productName;
    if (engine::Label* label = shareTextLabel.get()) label->setText(product + "，种菜卖菜赚零花");
    if (engine::Label* label = iniviteCodeLabel.get()) label->setText("我的邀请码：" + user->invite_code);
    if (engine::Image* image = qrCodeIcon.get())
        image->setSprite(spriteOf(engine::encodeQrBitmap(user->share_url, 256, 256)));
}

void ShareHandller::configShareInfo() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) {
        engine::logWarn("share card without a player");
        return;
    }
    fillCard();
    // A player without a picture, or one whose picture does not come, still gets a card: the page's
    // default head is captured instead of leaving an uncaptured card behind.
    startRoutine(captureWithoutAvatar());
    if (user->image.empty()) return;
    if (ImageLoadManager* images = ImageLoadManager::Instance()) {
        // The download can finish after this card is gone, so the callback keeps a Ref and tests
        // it instead of capturing a bare this.
        engine::Ref<ShareHandller> self(this);
        images->LoadTexture(user->image, [self](const engine::Bitmap& texture) {
            if (ShareHandller* card = self.get()) card->imageLoaded(texture);
        });
    }
}

engine::Routine ShareHandller::captureWithoutAvatar() {
    protocol::UserModelPtr user = Global::userModel;
    const bool noPicture = !user || user->image.empty();
    // Two frames let the labels and the QR code be laid out before the picture is taken.
    engine::FrameAwaiter laidOut = engine::nextFrame();
    co_await laidOut;
    if (!noPicture) {
        engine::SecondsAwaiter waited = engine::seconds(kAvatarWaitSeconds);
        co_await waited;
    }
    // imageLoaded may have taken the picture during the wait; without this test a second one would
    // follow.
    if (!captured) {
        if (!noPicture) engine::logInfo("share card avatar did not arrive; captured with the default head");
        capture();
    }
}

void ShareHandller::imageLoaded(const engine::Bitmap& texture) {
    // An avatar that arrives after the timeout is dropped, because the picture is already taken.
    // An empty texture is ignored as well, which leaves the capture to the waiting routine.
    if (captured || texture.width <= 0 || texture.height <= 0) return;
    if (engine::Image* image = headIcon.get()) image->setSprite(spriteOf(texture));
    capture();
}

void ShareHandller::capture() {
    captured = true;
    CameraCapture::TakeScreenshot(CameraCapture::kWidth, CameraCapture::kHeight);
}

void ShareHandller::reflect(engine::Reflect<ShareHandller>& r) {
    r.field("nameLabel", &ShareHandller::nameLabel)
        .field("headIcon", &ShareHandller::headIcon)
        .field("shareTextLabel", &ShareHandller::shareTextLabel)
        .field("iniviteCodeLabel", &ShareHandller::iniviteCodeLabel)
        .field("qrCodeIcon", &ShareHandller::qrCodeIcon);
}

}  // namespace game
