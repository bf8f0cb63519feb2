#pragma once
// A player logged in through the login page and standing on the main screen. Every request the screen
// sends is answered by path from `answers` (tests change them before the request goes out); the
// paths a test answers by hand are listed in `held`.
#include <map>
#include <set>
#include <string>

#include "game/account/LoginFixture.h"
#include "game/frame/Global.h"
#include "game/main/MainWindowHandle.h"

namespace maintest {

using protocol::Json;

inline Json defaultInfos() {
    Json shelf = Json::array();
    for (int i = 0; i < 5; ++i)
        shelf.push_back(Json{{"index", i},
                             {"unlock_max", i == 0 ? 0 : -1},
                             {"use", i == 0 ? 0 : -1},
                             {"crops", i == 0 ? Json::array({0, 0, 0, 0}) : Json::array()}});
    Json field = Json::array();
    for (int i = 0; i < 6; ++i)
        field.push_back(
            Json{{"index", i}, {"unlock_max", i < 2 ? 0 : -1}, {"use", i < 2 ? 0 : -1}, {"status", 2}});
    return Json{{"time", 1766455200000},
                {"total_login_day", 1},
                {"shelf", shelf},
                {"field", field},
                {"red_packet", Json::array()},
                {"crop", Json{{"index", 0}, {"unlock_max", 0}, {"use", 0}}}};
}

inline Json defaultConfig() {
    return Json{{"call_customer", Json{{"free_count", 3}, {"video_once_count", 5}, {"video_count", 3}}},
                {"customer", Json{{"pick_crop_min", 1},
                                  {"pick_crop_max", 2},
                                  {"pick_per_shelf_min", 1},
                                  {"pick_per_shelf_max", 2}}},
                {"crop", Json::array({Json{{"id", 0}, {"name", "番茄"}, {"unlock_money", 0}},
                                      Json{{"id", 1}, {"name", "黄瓜"}, {"unlock_money", 500}}})}};
}

class MainScreenFixture : public logintest::LoginFixture {
  public:
    // `screenPixels`: the phone's screen in pixels, which the market lays itself out for when it starts.
    explicit MainScreenFixture(Json user = logintest::userJson("tok"), Json infos = defaultInfos(),
                               Json config = defaultConfig(), engine::Vec2 screenPixels = {750, 1334})
        : LoginFixture(false, "", screenPixels) {
        answers["/user/refresh"] = logintest::ok(user);
        answers["/game/info"] = logintest::ok(infos);
        answers["/config/get"] = logintest::ok(config);
        answers["/facility/guide"] = logintest::ok(Json::object());
        answers["/task/un_receive"] = logintest::ok(Json{{"everyday_count", 0}, {"achievement_count", 0}});
        app.http().setHandler(
            [this](const engine::HttpRequestSpec& requestSpec) -> std::optional<engine::ScriptedReply> {
                for (const auto& path : held)
                    if (requestSpec.url.find(path) != std::string::npos) return std::nullopt;
                for (const auto& [path, body] : answers)
                    if (requestSpec.url.find(path) != std::string::npos)
                        return engine::ScriptedReply{200, body, ""};
                return engine::ScriptedReply{200, logintest::ok(Json::object()), ""};
            });
        consentAndLogin();
        for (int i = 0; i < 200 && !screen(); ++i) app.frame();
        app.frames(2);  // the screen starts on its first frame
    }

    game::MainWindowHandle* screen() {
        return app.find<game::MainWindowHandle>("GameMain/MainCanvas/MainSafe");
    }
    std::string text(const std::string& path) {
        auto* label = app.find<engine::Label>("GameMain/MainCanvas/MainSafe/" + path);
        return label ? label->text() : std::string("<none>");
    }
    bool tapScreen(const std::string& path) { return app.tap("GameMain/MainCanvas/MainSafe/" + path); }

    std::map<std::string, std::string> answers;
    std::set<std::string> held;
};

}  // namespace maintest
