/*
 * Registers fixed sample data for the gallery, one callable per prefab name. Each sample fills its
 * page through the handler's own entry point, with an empty callback where one is taken, so a
 * change to those signatures or parameter types has to be followed here.
 */
#include "game/panels/PanelSamples.h"

#include "engine/scene/Node.h"
#include "game/panels/AlertAutoSaleHandler.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/AlertRewardHandller.h"
#include "game/panels/PanelFrame.h"
#include "game/ui/GallerySamples.h"

namespace game {

void installPanelSamples() {
    GallerySamples& samples = GallerySamples::instance();
    samples.add("AlertAutoSaleInfo", [](engine::Node& page) {
        protocol::AutoSellModel model;
        // Pairs of crop index and money. The total is summed in the loop, so it matches the rows
        // after an edit; these seven add up to 3641.
        const int takings[][2] = {{0, 860}, {1, 420}, {2, 1250}, {3, 96}, {5, 300}, {6, 75}, {8, 640}};
        for (auto [crop, money] : takings) {
            protocol::AutoSellItem item;
            item.crop = crop;
            item.money = money;
            model.items.push_back(item);
            model.total_money += money;
        }
        if (auto* handler = page.getComponent<AlertAutoSaleHandler>())
            handler->refreshData(model, protocol::DateDiffTime(0, 3, 5, 9, 0));
    });
    samples.add("Frame/PanelFrame", [](engine::Node& frame) {
        auto* panel = frame.getComponent<PanelFrame>();
        if (!panel) panel = frame.addComponent<PanelFrame>();
        panel->setTitle("页面标题");
    });
    samples.add("AlertReward", [](engine::Node& page) {
        if (auto* handler = page.getComponent<AlertRewardHandller>())
            handler->refreshRewardData(AlertRewardModel(protocol::ADEventType::DailyTask, 200), {});
    });
    samples.add("AlertFirstRedpacket", [](engine::Node& page) {
        // The literal's type matters: 0.3f puts a float into the parameter, while 0.3 would put in
        // a double, which an any_cast to float does not find.
        if (auto* handler = page.getComponent<AlertHandler>()) handler->configData(0.3f, {});
    });
    samples.add("AlertVideoGainCash", [](engine::Node& page) {
        if (auto* handler = page.getComponent<AlertHandler>())
            handler->configData(protocol::ADEventType::GetMoreMoneyUnlock, {});
    });
}

}  // namespace game
