/*
 * Shows the player's profile and switches when the settings page starts, and answers its buttons.
 * start() reads the shared player model, the game configuration and the device store, and writes
 * them into whichever widgets are present. Most buttons hand over to Global, which opens pages,
 * shows toasts, logs out and controls the sound, or to the platform layer for web pages and the
 * clipboard. Work that finishes later, such as the head image and the invitation dialog, holds a
 * Ref to the page and checks it, since the page may be closed by then.
 */
#include "game/account/AlertSettingHandler.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameUtil.h"
#include "game/frame/Global.h"
#include "game/net/GameRequests.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkManager.h"
#include "game/platform/PlatformManager.h"
#include "protocol/wire/VersionText.h"

namespace game {

// Player 42 gets the key "recommend_42", so players sharing a device keep separate settings.
std::string AlertSettingHandler::recommendKey(long long mid) {
    return "recommend_" + std::to_string(mid);
}

// Changes only the picture, not the setting behind it. If the sprite cannot be found, the old
// picture stays.
void AlertSettingHandler::showSwitch(const engine::Ref<engine::Image>& image, bool on) {
    engine::Image* target = image.get();
    if (!target) return;
    if (engine::SpritePtr sprite = engine::Engine::current().assets().sprite(on ? kOnImage : kOffImage))
        target->setSprite(sprite);
}

// The two cash-related rows are set before the player check, so their visibility is right even
// when nobody is logged in. Everything after that check needs the model.
void AlertSettingHandler::start() {
    protocol::UserModelPtr user = Global::userModel;
    if (engine::Node* pin = sharePin.get()) pin->setActive(Global::canDrawCash());
    if (engine::Node* row = inviteCodeRow.get()) row->setActive(Global::canDrawCash());
    if (!user) return;
    // The stored choice wins over the model, whose value serves as the default when nothing is
    // stored. The result is written back into the model so that recommend() flips what the page
    // shows.
    user->recommend = GameUtil::getPrefsValue<int>(recommendKey(user->mid), user->recommend ? 1 : 0) != 0;
    if (ImageLoadManager* images = ImageLoadManager::Instance()) {
        // Captured instead of a raw this pointer, because the image can arrive after the page is
        // destroyed.
        engine::Ref<AlertSettingHandler> self(this);
        images->LoadTexture(user->image, [self](const engine::Bitmap& texture) {
            if (AlertSettingHandler* page = self.get()) page->imageLoaded(texture);
        });
    }
    if (engine::Label* label = nickLabel.get()) label->setText(user->nick);
    // The level holds both parts: 6.4 gives the text LV.6 and a bar filled to about 0.4.
    const float whole = std::trunc(user->level);
    if (engine::Label* label = levelLabel.get())
        label->setText(fmt::format("LV.{}", static_cast<int>(whole)));
    if (engine::Image* bar = levelProgress.get()) bar->setFillAmount(user->level - whole);
    if (engine::Label* label = inviteCodeLabel.get()) label->setText("邀请码：" + user->invite_code);
    if (engine::Label* label = qqNumLabel.get())
        label->setText(fmt::format("           官方QQ群: {}", Global::gameConfig.qq_number));
    // An inviter's id above zero means a code was already entered, so the entry bar is hidden.
    if (engine::Node* bar = inputBar.get()) bar->setActive(user->invite_mid <= 0);
    Global* global = Global::instance();
    showSwitch(voiceBtn, global && global->isBgVoicePlaying());
    showSwitch(recommendBtn, user->recommend);
}

// Wraps the loaded picture in a new sprite for the head icon. An empty bitmap is ignored, which
// keeps the picture already there.
void AlertSettingHandler::imageLoaded(const engine::Bitmap& texture) {
    engine::Image* image = headIcon.get();
    if (!image || texture.width <= 0 || texture.height <= 0) return;
    auto sprite = std::make_shared<engine::Sprite>();
    // The sprite shares ownership of its own copy, since the parameter is only a reference
    // belonging to the loader.
    sprite->bitmap = std::make_shared<engine::Bitmap>(texture);
    sprite->nativeSize = {static_cast<float>(texture.width), static_cast<float>(texture.height)};
    image->setSprite(std::move(sprite));
}

void AlertSettingHandler::showAgreement() {
    if (const auto& links = Global::gameConfig.user_agreement)
        PlatformManager::instance().ShowWebviewDialog("用户协议", links->agreement_url);
}

void AlertSettingHandler::showPolicy() {
    if (const auto& links = Global::gameConfig.user_agreement)
        PlatformManager::instance().ShowWebviewDialog("隐私政策", links->policy_url);
}

void AlertSettingHandler::showAboutMe() {
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::AlertAboutMe, {}, {}, true);
}

void AlertSettingHandler::showCancellation() {
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::AlertCancellation, {}, {}, true);
}

void AlertSettingHandler::logout() {
    if (Global* global = Global::instance()) global->logout();
}

void AlertSettingHandler::voiceSwitch() {
    Global* global = Global::instance();
    if (!global) return;
    // The picture is set from the state before the switch, hence the negation. Moving this line
    // below the call would require dropping it.
    showSwitch(voiceBtn, !global->isBgVoicePlaying());
    global->voiceSwitch();
}

void AlertSettingHandler::copyAction() {
    // Without a player there is no code to copy, so neither the clipboard nor the toast is
    // touched.
    if (!Global::userModel) return;
    PlatformManager::instance().CopyTextToClipboard(Global::userModel->invite_code, {});
    if (Global* global = Global::instance()) global->showToast("已复制我的邀请码", false);
}

void AlertSettingHandler::copyQQAction() {
    PlatformManager::instance().CopyTextToClipboard(Global::gameConfig.qq_number, {});
    if (Global* global = Global::instance()) global->showToast("复制成功，快去加群吧~", false);
}

void AlertSettingHandler::inviteAction() {
    if (Global* global = Global::instance()) global->showGamePage(GameAsset::InviteHomePage);
}

// Opens the code dialog and, when it calls back, checks the player's inviter again so that the
// entry bar disappears once a code was accepted. The callback's argument is not used; the shared
// model is what counts.
void AlertSettingHandler::inputInviteCode() {
    Global* global = Global::instance();
    if (!global) return;
    engine::Ref<AlertSettingHandler> self(this);
    global->showGamePage(
        GameAsset::AlertInputInviteCode, {},
        [self](std::any) {
            AlertSettingHandler* page = self.get();
            // Both can be gone when the dialog answers: the page through closing, the player
            // through a logout.
            if (!page || !Global::userModel) return;
            if (engine::Node* bar = page->inputBar.get()) bar->setActive(Global::userModel->invite_mid <= 0);
        },
        true);
}

// Asks the server for the latest version and opens the upgrade page only if it is newer than the
// installed one; an equal or older version gives a toast. A failed request ends silently.
void AlertSettingHandler::checkUpdate() {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) return;
    const bool ios = engine::Engine::current().app().platform == "ios";
    // Captures nothing from this page, so the answer is handled even after the page is closed;
    // Global is looked up again at that time.
    manager->addRequest(GameRequests::checkUpgrade(ios, [](auto response, auto error) {
        if (error || !response) return;
        Global* global = Global::instance();
        if (!global) return;
        const protocol::UpgradeInfo& info = response->data.info;
        // Number by number: 1.0.10 is newer than 1.0.9 (as texts it would sort before it).
        if (!protocol::VersionText::isNewer(info.version, PlatformManager::instance().appInfo.version_name)) {
            global->showToast("暂无新版本!", false);
            return;
        }
        // The record travels as the page parameter, which the upgrade page's configure function
        // casts back to UpgradeInfo.
        global->showGamePage(GameAsset::AlertUpgrade, info);
    }));
}

// Flips the switch in three places: picture, model and device store. The picture is drawn first
// from the negated old value, while the store is written last from the new one. No request is sent
// from here.
void AlertSettingHandler::recommend() {
    protocol::UserModelPtr user = Global::userModel;
    if (!user) return;
    showSwitch(recommendBtn, !user->recommend);
    user->recommend = !user->recommend;
    GameUtil::savePrefsValue<int>(recommendKey(user->mid), user->recommend ? 1 : 0);
}

// These strings tie the members to their names in page data, so a renamed member must keep its old
// string here.
void AlertSettingHandler::reflect(engine::Reflect<AlertSettingHandler>& r) {
    r.field("voiceBtn", &AlertSettingHandler::voiceBtn)
        .field("recommendBtn", &AlertSettingHandler::recommendBtn)
        .field("levelProgress", &AlertSettingHandler::levelProgress)
        .field("levelLabel", &AlertSettingHandler::levelLabel)
        .field("nickLabel", &AlertSettingHandler::nickLabel)
        .field("inviteCodeLabel", &AlertSettingHandler::inviteCodeLabel)
        .field("qqNumLabel", &AlertSettingHandler::qqNumLabel)
        .field("headIcon", &AlertSettingHandler::headIcon)
        .field("inputBar", &AlertSettingHandler::inputBar)
        .field("sharePin", &AlertSettingHandler::sharePin)
        .field("inviteCodeRow", &AlertSettingHandler::inviteCodeRow)
        .method("showAgreement", &AlertSettingHandler::showAgreement)
        .method("showPolicy", &AlertSettingHandler::showPolicy)
        .method("showAboutMe", &AlertSettingHandler::showAboutMe)
        .method("showCancellation", &AlertSettingHandler::showCancellation)
        .method("logout", &AlertSettingHandler::logout)
        .method("voiceSwitch", &AlertSettingHandler::voiceSwitch)
        .method("copyAction", &AlertSettingHandler::copyAction)
        .method("copyQQAction", &AlertSettingHandler::copyQQAction)
        .method("inviteAction", &AlertSettingHandler::inviteAction)
        .method("inputInviteCode", &AlertSettingHandler::inputInviteCode)
        .method("checkUpdate", &AlertSettingHandler::checkUpdate)
        .method("recommend", &AlertSettingHandler::recommend);
}

}  // namespace game
