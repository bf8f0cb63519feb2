/*
 * Prepares what gallery pages are drawn from: a shared table of fill functions keyed by page name,
 * and a fixed player and configuration written into Global. The install functions run one after
 * another to register the samples, while prepareState replaces the global state on each call. Its
 * two loads catch their own exceptions separately, so a bad configuration does not keep the player
 * from being built.
 */
#include "game/ui/GallerySamples.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/account/AccountSamples.h"
#include "game/cashout/CashoutSamples.h"
#include "game/frame/Global.h"
#include "game/panels/MarketPanelSamples.h"
#include "game/panels/PanelSamples.h"
#include "game/ui/UiSamples.h"
#include "protocol/Json.h"
#include "protocol/records/UserModel.h"

namespace game {

GallerySamples& GallerySamples::instance() {
    static GallerySamples samples;
    return samples;
}

std::vector<std::string> GallerySamples::pages() const {
    std::vector<std::string> out;
    // The map is ordered by key, so names come out sorted, whatever the order of registration.
    for (const auto& [name, _] : samples_) out.push_back(name);
    return out;
}

void GallerySamples::prepareState(const std::string& assetRoot) {
    using protocol::Json;
    // Defaults go in first: a missing file, which logs nothing, or a failed parse then leaves
    // these instead of an earlier configuration.
    Global::gameConfig = protocol::GameConfig{};
    if (auto bytes = engine::readFile(assetRoot + "/content/game_config.json")) {
        try {
            Global::gameConfig = Json::parse(bytes->begin(), bytes->end()).get<protocol::GameConfig>();
        } catch (const std::exception& error) {
            engine::logWarn(std::string("gallery: the default configuration does not load: ") + error.what());
        }
    }
    Json facilities = Json::array();
    for (int i = 0; i < 7; ++i) facilities.push_back(Json{{"index", i}, {"unlock_max", 1}, {"use", 1}});
    Json user{{"mid", 10086},
              {"nickname", "菜市场老板"},
              {"role", 1},
              {"money", 12800},
              {"red_packet", 0.3},
              {"yuanbao", 1.5},
              {"satisfaction", 68},
              {"level", 6},
              {"gameInfos", Json{{"facility", facilities},
                                 {"auto_cash_times", 3},
                                 {"ripe_soon_times", 2},
                                 {"total_login_day", 3},
                                 {"crop", Json{{"index", 0}, {"unlock_max", 5}, {"use", 0}}}}}};
    // A new object is made each time, so changes a page made to the previous player are dropped.
    // If conversion throws, a default player takes its place.
    try {
        Global::userModel = std::make_shared<protocol::UserModel>(user.get<protocol::UserModel>());
    } catch (const std::exception& error) {
        engine::logWarn(std::string("gallery: the sample player does not load: ") + error.what());
        Global::userModel = std::make_shared<protocol::UserModel>();
    }
}

void installGallerySamples() {
    installPanelSamples();
    installMarketPanelSamples();
    installCashoutSamples();
    installAccountSamples();
    installUiSamples();
}

}  // namespace game
