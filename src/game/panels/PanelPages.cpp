/*
 * Gives PageHandlers one callable per dialog page, which passes the opening parameter on to the
 * component on the page's node. The pages in the list share a lambda that forwards the parameter
 * unopened to AlertHandler::configData. The reward and away-earnings pages have handlers with
 * typed arguments, so their lambdas unpack the std::any first.
 */
#include "game/panels/PanelPages.h"

#include "engine/core/Log.h"
#include "game/frame/PageHandlers.h"
#include "game/net/AutoSaleInfo.h"
#include "game/panels/AlertAutoSaleHandler.h"
#include "game/panels/AlertHandler.h"
#include "game/panels/AlertRewardHandller.h"

namespace game {

void PanelPages::install() {
    PageHandlers& handlers = PageHandlers::instance();
    // The pages whose opening hands (param, callback) straight to their AlertHandler. A folder whose
    // page needs more registers its own call after this one runs (GameSession::begin).
    for (GameAsset page :
         {GameAsset::AlertSetting, GameAsset::AlertAutoSale, GameAsset::AlertDrawRedPacket,
          GameAsset::AlertDrawYuanBao, GameAsset::AlertVideoGainCash, GameAsset::AlertDriveBird,
          GameAsset::AlertMatureFast, GameAsset::AlertFirstRedpacket, GameAsset::AlertSatisfaction,
          GameAsset::AlertBlessBag, GameAsset::AlertCallCustomer, GameAsset::AlertAboutMe,
          GameAsset::AlertInputInviteCode, GameAsset::AlertCancellation})
        handlers.setConfigure(page,
                              [](engine::Node& node, const PageParam& param, const PageCallback& callback) {
                                  // A page whose node carries no AlertHandler still opens, but
                                  // gets neither parameter nor callback.
                                  if (auto* handler = node.getComponent<AlertHandler>())
                                      handler->configData(param, callback);
                              });
    handlers.setConfigure(
        GameAsset::AlertReward, [](engine::Node& node, const PageParam& param, const PageCallback& callback) {
            // any_cast on a pointer gives null for another type instead of throwing. The match is
            // exact, so an opener has to pass an AlertRewardModel itself. Without one the handler
            // is still called, with nullopt, and so still receives its callback.
            const auto* model = std::any_cast<AlertRewardModel>(&param);
            if (auto* handler = node.getComponent<AlertRewardHandller>())
                handler->refreshRewardData(model ? std::optional<AlertRewardModel>(*model) : std::nullopt,
                                           callback);
        });
    // The callback is left unnamed because it is not passed on: an opener of this page gets no
    // result through it.
    handlers.setConfigure(GameAsset::AlertAutoSaleInfo,
                          [](engine::Node& node, const PageParam& param, const PageCallback&) {
                              const auto* info = std::any_cast<AutoSaleInfo>(&param);
                              auto* handler = node.getComponent<AlertAutoSaleHandler>();
                              // Unlike the reward page, this one has nothing to show without its
                              // data, so it logs and leaves the page unfilled.
                              if (!info || !handler) {
                                  engine::logError("the away-earnings page opened without its takings");
                                  return;
                              }
                              handler->refreshData(info->model, info->timeSpan);
                          });
}

}  // namespace game
