/*
 * Registers gallery samples that put example data where each page reads it and then call the
 * page's own fill method, so the gallery shows the real layout code at work.
 */
#include "game/account/AccountSamples.h"

#include "engine/scene/Node.h"
#include "game/account/AboutMeHandler.h"
#include "game/account/AlertSettingHandler.h"
#include "game/account/AlertUpgradeHandler.h"
#include "game/frame/Global.h"
#include "game/platform/PlatformManager.h"
#include "game/ui/GallerySamples.h"

namespace game {

void installAccountSamples() {
    GallerySamples& samples = GallerySamples::instance();
    samples.add("AlertSetting", [](engine::Node& page) {
        // Without a player these values are skipped, and start() then leaves the player's labels
        // alone.
        if (Global::userModel) {
            Global::userModel->nick = "菜市场老板";
            // Shows as LV.6 with the progress bar filled to about 0.4.
            Global::userModel->level = 6.4f;
            Global::userModel->invite_code = "AB12CD34";
        }
        Global::gameConfig.qq_number = "123456789";
        if (auto* handler = page.getComponentInChildren<AlertSettingHandler>(true)) handler->start();
    });
    samples.add("AlertAboutMe", [](engine::Node& page) {
        PlatformManager::instance().appInfo.version_name = "1.0.9";
        if (auto* handler = page.getComponentInChildren<AboutMeHandler>(true)) handler->start();
    });
    // The record goes straight to the handler, without passing through the page parameter.
    samples.add("AlertUpgrade", [](engine::Node& page) {
        protocol::UpgradeInfo info;
        info.version = "1.0.10";
        info.log = "1. 菜市场新来了卖花的顾客\n2. 提现到账更快\n3. 修复了一些问题";
        if (auto* handler = page.getComponentInChildren<AlertUpgradeHandler>(true)) handler->configData(info);
    });
}

}  // namespace game
