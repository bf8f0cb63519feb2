/*
 * Fills the about page's two labels when it starts and opens the agreement and policy pages on
 * click. The version comes from the platform's app info, the name from the engine's app settings.
 */
#include "game/account/AboutMeHandler.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/platform/PlatformManager.h"

namespace game {

void AboutMeHandler::start() {
    // Each label is optional: a reference that resolves to null is skipped and the other is still
    // filled.
    if (engine::Label* label = versionLabel.get())
        label->setText("当前版本：" + PlatformManager::instance().appInfo.version_name);
    if (engine::Label* label = appNameLabel.get())
        label->setText(engine::Engine::current().app().productName);
}

void AboutMeHandler::userAgreementClick() {
    engine::logDebug("点击了用户协议！");
    // The links come with the game configuration; until it holds them, a click only writes the log
    // line.
    if (const auto& links = Global::gameConfig.user_agreement)
        PlatformManager::instance().ShowWebviewDialog("用户协议", links->agreement_url);
}

void AboutMeHandler::userPolicyClick() {
    engine::logDebug("点击了隐私政策！");
    if (const auto& links = Global::gameConfig.user_agreement)
        PlatformManager::instance().ShowWebviewDialog("隐私政策", links->policy_url);
}

void AboutMeHandler::reflect(engine::Reflect<AboutMeHandler>& r) {
    r.field("versionLabel", &AboutMeHandler::versionLabel)
        .field("appNameLabel", &AboutMeHandler::appNameLabel)
        .method("userAgreementClick", &AboutMeHandler::userAgreementClick)
        .method("userPolicyClick", &AboutMeHandler::userPolicyClick);
}

}  // namespace game
