#pragma once
// A player on the main screen with a configuration and state the dialogs read (a cashier in use,
// offer counters, the video amount), and helpers to open a dialog the way the game does and find it.
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/frame/Global.h"
#include "game/main/MainScreenFixture.h"
#include "testkit/AdMessages.h"

namespace paneltest {

using protocol::Json;

inline Json dialogConfig() {
    Json config = maintest::defaultConfig();
    config["video_money"] = 300;
    config["ripe_soon_no_text"] = "";
    config["qq_number"] = "123456789";
    config["cacellation_desc"] = "注销后数据无法恢复";
    config["ad"] =
        Json{{"video_ad", "901000001"}, {"insert_screen", "902000001"}, {"insert_interval", 100000.0}};
    config["facility"] =
        Json::array({Json{{"title", "收银台"},
                          {"items", Json::array({Json{{"id", 0}, {"gain_value", 5}, {"type_index", 0}},
                                                 Json{{"id", 1}, {"gain_value", 10}, {"type_index", 0}}})}}});
    return config;
}

inline Json dialogInfos() {
    Json infos = maintest::defaultInfos();
    infos["facility"] = Json::array({Json{{"index", 0}, {"unlock_max", 1}, {"use", 1}}});
    infos["auto_cash_times"] = 2;
    infos["ripe_soon_times"] = 0;
    return infos;
}

class DialogFixture : public maintest::MainScreenFixture {
  public:
    explicit DialogFixture(int role = 1)
        : MainScreenFixture(
              [&] {
                  Json user = logintest::userJson("tok", role);
                  user["satisfaction"] = 42;
                  return user;
              }(),
              dialogInfos(), dialogConfig()) {}

    game::Global& global() { return *game::Global::instance(); }
    static std::string pagePath(const std::string& page) { return "GameMain/MainCanvas/" + page; }
    engine::Node* page(const std::string& name) { return app.node(pagePath(name)); }
    void open(game::GameAsset page, game::PageParam param = {}, game::PageCallback callback = {}) {
        global().showGamePage(page, std::move(param), std::move(callback));
        app.frames(2);
    }
    // A tap near the top-left corner of the window, beside any panel.
    void tapBeside() {
        engine::Vec2 corner{20, app.engine().screenPixels().y - 20};
        app.engine().events().pointerDown(corner);
        app.engine().events().pointerUp(corner);
        app.frame();
    }
    // The in-game toast on screen now ("" when none).
    std::string toast() {
        auto* l = app.find<engine::Label>("TopCanvas/TipWindow/ToastBg/Toast");
        return l ? l->text() : std::string();
    }
    // The request bodies sent to `path` since the fixture opened the screen.
    std::vector<Json> sentTo(const std::string& path) {
        std::vector<Json> bodies;
        for (const auto& sent : app.http().sent())
            if (sent.url.find(path) != std::string::npos) bodies.push_back(Json::parse(sent.body));
        return bodies;
    }
    void watchVideo(protocol::ADEventType event) { testkit::playVerifiedVideo(app, event); }
    std::string label(const std::string& path) {
        auto* l = app.find<engine::Label>(pagePath(path));
        return l ? l->text() : std::string("<none>");
    }
};

}  // namespace paneltest
