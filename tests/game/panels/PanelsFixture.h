/*
 * Prepares a main screen for the panel tests and gives them short ways to look at and touch it.
 * Two free functions change the main screen's default state and configuration, and the fixture
 * hands both to its base when it is built, so a test that needs another state can change the JSON
 * and use the base fixture directly. The helpers take paths relative to the main canvas, and
 * watchVideo stands in for the native side by posting its messages.
 */
#pragma once
// A player on the main screen with the market's configuration: three cashier variants, a warehouse,
// six fields (two unlocked and empty), two crops and one video worth 300; requests are answered by path
// as the main screen's fixture does.
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/main/MainScreenFixture.h"
#include "game/platform/AdInteractionResult.h"
#include "game/platform/ChannelRespModel.h"
#include "protocol/records/Record.h"

namespace paneltest {

using protocol::Json;

inline Json panelInfos() {
    Json infos = maintest::defaultInfos();
    Json facility = Json::array();
    // Index 1 gets 0, which matches the id of the one warehouse item in panelConfig, whose second
    // group is the warehouse; the other six entries get -1.
    for (int i = 0; i < 7; ++i)
        facility.push_back(Json{{"index", i}, {"unlock_max", i == 1 ? 0 : -1}, {"use", i == 1 ? 0 : -1}});
    infos["facility"] = facility;
    // Taken by reference, so the status is written into infos itself; a copy would leave the
    // default fields as they were.
    for (auto& field : infos["field"]) field["status"] = 0;  // empty: ready to plant
    return infos;
}

inline Json panelConfig() {
    Json config = maintest::defaultConfig();
    config["video_money"] = 300;
    config["ad"] =
        Json{{"video_ad", "901000001"}, {"insert_screen", "902000001"}, {"insert_interval", 100000.0}};
    Json cashiers = Json::array();
    // The three variants differ in id, name and price: 1000, 2000 and 3000.
    for (int id = 0; id < 3; ++id)
        cashiers.push_back(Json{{"id", id},
                                {"name", "收银台" + std::to_string(id + 1)},
                                {"unlock_money", 1000.0f * static_cast<float>(id + 1)},
                                {"unlock_satisfaction", 10},
                                {"gain_value", 5},
                                {"gain_satisfaction", 3},
                                {"gain_red_packet", 0.5f}});
    // The order matters: a group's place in this array is its index, and panelInfos counts on the
    // warehouse being at 1.
    Json groups = Json::array(
        {Json{{"title", "收银台"}, {"items", cashiers}},
         Json{{"title", "仓库"},
              {"items", Json::array({Json{{"id", 0}, {"name", "小仓库"}, {"gain_value", 200}}})}}});
    config["facility"] = groups;
    Json fields = Json::array();
    // Titles count from 1 while indices count from 0, and prices rise by 100 from 0 for the first
    // field to 500 for the sixth.
    for (int i = 0; i < 6; ++i)
        fields.push_back(
            Json{{"title", std::to_string(i + 1) + "号菜地"},
                 {"items", Json::array({Json{{"id", 0}, {"name", "菜地"}, {"unlock_money", 100.0f * i}}})}});
    config["field"] = fields;
    // The first crop is free. The second needs 300 money and a satisfaction of 5, and the seed
    // panel tests choose the player's money around that limit, so change them together.
    config["crop"] = Json::array({Json{{"id", 0}, {"name", "番茄"}, {"plant_cost", 10}, {"unlock_money", 0}},
                                  Json{{"id", 1},
                                       {"name", "土豆"},
                                       {"plant_cost", 20},
                                       {"unlock_money", 300},
                                       {"unlock_satisfaction", 5}}});
    return config;
}

class PanelsFixture : public maintest::MainScreenFixture {
  public:
    // Both JSON builders are free functions because they run in the base's argument list, before
    // the fixture itself exists.
    explicit PanelsFixture(int role = 1)
        : maintest::MainScreenFixture(logintest::userJson("tok", role), panelInfos(), panelConfig()) {}

    engine::Node* page(const std::string& name) { return app.node("GameMain/MainCanvas/" + name); }
    std::string label(const std::string& path) {
        auto* l = app.find<engine::Label>("GameMain/MainCanvas/" + path);
        return l ? l->text() : std::string("<none>");
    }
    // False both for a missing node and for one that is there but inactive, itself or through a
    // parent. A pooled page stays in existence after closing, so this fits better than a null
    // check on page().
    bool shown(const std::string& path) {
        engine::Node* n = app.node("GameMain/MainCanvas/" + path);
        return n && n->activeInHierarchy();
    }
    std::string sprite(const std::string& path) {
        auto* image = app.find<engine::Image>("GameMain/MainCanvas/" + path);
        return image && image->sprite() ? image->sprite()->path : std::string("<none>");
    }
    bool tapPage(const std::string& path) { return app.tap("GameMain/MainCanvas/" + path); }
    // A tap on a node found some other way than by its path (a row of a list).
    void tapNode(engine::Node& node) {
        // The point is worked out once, so press and release land on the same spot even if the
        // press moves the node.
        const engine::Vec2 point = engine::Canvas::screenPointOf(node);
        app.engine().events().pointerDown(point);
        app.engine().events().pointerUp(point);
        app.frame();
    }
    // Plays the rewarded video now showing to its verified close, as the mediation layer reports it.
    void watchVideo(protocol::ADEventType event) {
        // Wraps one result the way the native side sends it, with the ad event as its last value.
        // The two frames after each message let the game handle it before the next arrives.
        const auto message = [&](game::AdInteractionResult code, const std::string& data) {
            game::ChannelRespModel model(static_cast<int>(code), data, "",
                                         game::PlatformChannelType::LoadShowRewardAd,
                                         static_cast<int>(event));
            app.postNative(protocol::writeRecord(model));
            app.frames(2);
        };
        const std::string ad =
            Json{{"uid", "u1"}, {"ritId", "r1"}, {"ecpm", "120.5"}, {"time", 1766455200500}, {"diffTime", 5}}
                .dump();
        // The order is that of a real showing: shown, played through, verified, closed.
        // Verification comes before closing, so the reward is already confirmed when the ad goes
        // away. The play-complete message carries a bare number as text, while the other three
        // carry JSON.
        message(game::AdInteractionResult::AdShowSuccess, ad);
        message(game::AdInteractionResult::AdPlayComplete, "1766455205000");
        message(game::AdInteractionResult::AdVerify, Json{{"uid", "u1"},
                                                          {"adnName", "pangle"},
                                                          {"ecpm", "120.5"},
                                                          {"transId", "tx-1"},
                                                          {"rewardType", 1}}
                                                         .dump());
        message(game::AdInteractionResult::AdClosed, ad);
    }
    // Without a toast the result is an empty string, so here a missing toast and an empty one look
    // alike.
    std::string toastText() {
        auto* l = app.find<engine::Label>("TopCanvas/TipWindow/ToastBg/Toast");
        return l ? l->text() : std::string();
    }
};

}  // namespace paneltest
