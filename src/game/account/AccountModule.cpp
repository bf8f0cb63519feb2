/*
 * Adds the account pages' components to the registry and tells the page system how to fill the
 * upgrade page from its parameter.
 */
#include "game/account/AccountModule.h"

#include "engine/asset/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/account/AboutMeHandler.h"
#include "game/account/AlertSettingHandler.h"
#include "game/account/AlertTestSwitchHandler.h"
#include "game/account/AlertUpgradeHandler.h"
#include "game/frame/PageHandlers.h"
#include "game/panels/AlertHandler.h"
#include "protocol/records/UpgradeInfo.h"

namespace game {

void registerAccountModule(engine::ComponentRegistry& registry) {
    registry.add<AlertSettingHandler>("AlertSettingHandler");
    registry.add<AboutMeHandler>("AboutMeHandler");
    registry.add<AlertTestSwitchHandler>("AlertTestSwitchHandler");
    registry.add<AlertUpgradeHandler>("AlertUpgradeHandler");
    PageHandlers::instance().setConfigure(
        GameAsset::AlertUpgrade,
        [](engine::Node& page, const PageParam& param, const PageCallback& callback) {
            // The general dialog part gets the parameter and callback first, then the upgrade part
            // gets the typed record.
            if (auto* alert = page.getComponent<AlertHandler>()) alert->configData(param, callback);
            auto* upgrade = page.getComponentInChildren<AlertUpgradeHandler>(true);
            // The pointer form of any_cast yields null for another type instead of throwing, so a
            // page opened without an UpgradeInfo simply stays unfilled.
            const auto* info = std::any_cast<protocol::UpgradeInfo>(&param);
            if (upgrade && info) upgrade->configData(*info);
        });
}

}  // namespace game
