/*
 * Builds the share card as a node in the running scene, renders it through its own camera and
 * saves the stamped PNG. initShareScreen spawns the card, gives its camera a render target and
 * hands the card to ShareHandller; TakeScreenshot reaches the camera through the reference that
 * awake registered. The capture routine then waits for the end of the frame, writes the file and
 * destroys the card. Two static references, current() and building(), tie these steps together.
 */
#include "game/cashout/CameraCapture.h"

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/image/Png.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "game/cashout/ShareCardStamp.h"
#include "game/cashout/ShareHandller.h"
#include "game/frame/GameAsset.h"
#include "game/frame/Global.h"
#include "game/net/ImageLoadManager.h"

namespace game {

namespace {

engine::Ref<CameraCapture>& current() {
    static engine::Ref<CameraCapture> capture;
    return capture;
}

// The card being built; while it exists no second one is made.
engine::Ref<engine::Node>& building() {
    // Nothing here clears it by hand: initShareScreen relies on it testing false once the capture
    // routine has destroyed the card.
    static engine::Ref<engine::Node> card;
    return card;
}

}  // namespace

std::string CameraCapture::shareImagePath() {
    return ImageLoadManager::imageDirPath() + "/InviteShare.png";
}

CameraCapture* CameraCapture::instance() {
    return current().get();
}

bool CameraCapture::shareImageIsCurrent() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return false;
    const auto bytes = engine::readFile(shareImagePath());
    if (!bytes) return false;
    // A file without a readable stamp counts as stale, just like one stamped for another player,
    // and leads to a new card.
    const auto stamp = ShareCardStamp::readFrom(*bytes);
    return stamp && *stamp == ShareCardStamp::of(*user);
}

void CameraCapture::initShareScreen() {
    // The building check comes before the file check, so a card in progress costs no disk read and
    // is not doubled.
    if (!Global::userModel || building()) return;
    if (shareImageIsCurrent()) return;
    engine::Engine& engine = engine::Engine::current();
    engine::Node* card = engine.assets().spawn(assetPath(GameAsset::ShareScreen), engine.scene());
    if (!card) {
        engine::logWarn("share card asset missing");
        return;
    }
    card->setName("ShareScreen");
    card->setLocalPosition({0, 0, 0});
    // Recorded before configShareInfo runs, so a call that comes back into initShareScreen from
    // there finds the card and returns.
    building() = engine::Ref<engine::Node>(card);
    if (CameraCapture* capture = card->getComponentInChildren<CameraCapture>(true)) {
        capture->parent = engine::Ref<engine::Node>(card);
        // Drawn into its own picture, never onto the screen the player is looking at.
        auto* target = capture->node().getComponent<engine::RenderTarget>();
        if (!target) target = capture->node().addComponent<engine::RenderTarget>();
        target->texture = std::make_shared<engine::RenderTexture>(engine::RenderTexture{kWidth, kHeight, 16});
    }
    if (ShareHandller* handler = card->getComponentInChildren<ShareHandller>()) handler->configShareInfo();
}

void CameraCapture::TakeScreenshot(int width, int height) {
    if (CameraCapture* capture = instance())
        capture->takeScreenshot(width, height);
    else
        engine::logWarn("share card has no capture camera");
}

void CameraCapture::awake() {
    current() = engine::Ref<CameraCapture>(this);
}

void CameraCapture::onDestroy() {
    // Clears only its own registration: if a newer camera has already replaced this one in awake,
    // that entry stays.
    if (current().get() == this) current().reset();
}

void CameraCapture::takeScreenshot(int width, int height) {
    // One capture at a time: a second request before the frame ends is dropped, together with its
    // size.
    if (takeScreenshotOnNextFrame) return;
    takeScreenshotOnNextFrame = true;
    startRoutine(captureAfterRender(width, height));
}

engine::Routine CameraCapture::captureAfterRender(int width, int height) {
    engine::FrameAwaiter rendered = engine::endOfFrame();
    co_await rendered;
    takeScreenshotOnNextFrame = false;
    // Camera and user are looked up after the wait, because either may have changed while the
    // routine was suspended; without a user there is nothing to stamp and no file is written.
    engine::Camera* camera = node().getComponent<engine::Camera>();
    protocol::UserModelPtr user = Global::userModel;
    std::optional<engine::Bitmap> picture;
    if (camera) picture = engine::ScreenCapture::current().renderCamera(*camera, width, height);
    if (picture && picture->valid() && user) {
        const auto png = engine::encodePng(*picture);
        const auto stamped = ShareCardStamp::of(*user).stampInto(png);
        if (!stamped.empty() && engine::writeFile(shareImagePath(), std::span<const std::uint8_t>(stamped)))
            engine::logDebug("share card written: " + shareImagePath());
    } else {
        engine::logWarn("share card capture failed");
    }
    // Runs after success and failure alike, so a failed capture leaves no card behind to block the
    // next build.
    engine::destroy(parent ? parent.get() : &node());
}

void CameraCapture::reflect(engine::Reflect<CameraCapture>& r) {
    r.field("parent", &CameraCapture::parent);
}

}  // namespace game
