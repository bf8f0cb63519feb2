/*
 * Boots a test game up to its login page and lets a test play the server. The constructor prepares
 * settings and an optional stored user, boots, and answers the version request, so a test starts
 * with the login page's own traffic. From there a test taps through consentAndLogin, answers
 * waiting requests by URL part with bodies from ok, refused or userJson, and reads the page or the
 * sent requests to see the effect.
 */
#pragma once
// A booted game on its login page, with hosts, signing key and developer token set, and helpers that
// answer the login sequence's requests by path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/http/ScriptedHttp.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/account/LoginWindowHandle.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "protocol/Json.h"
#include "protocol/records/UserModel.h"
#include "protocol/wire/NetResponseData.h"
#include "testkit/TestApp.h"

namespace logintest {

inline constexpr const char* kDevToken = "0123456789abcdef0123456789abcdef-10001";

inline testkit::TestAppOptions loginOptions(bool mobile, engine::Vec2 screen = {750, 1334}) {
    testkit::TestAppOptions options;
    options.mobile = mobile;
    options.screen = screen;
    options.settingsJson =
        std::string(R"({"game_host":"game.example","game_test_host":"test.game.example",)") +
        R"("log_host":"log.example","log_test_host":"test.log.example",)" +
        R"("ab_host":"ab.example","ab_test_host":"test.ab.example",)" +
        R"("sign_key":"K3Y0123456789ABCDEFGHIJKLMNOPQRS","dev_token":")" + kDevToken + R"("})";
    return options;
}

inline std::string ok(const protocol::Json& data) {
    return protocol::writeEnvelope(protocol::NetResponseData::success(data));
}
// The number is cast straight to the error code, so a test can pass codes the enum does not name.
inline std::string refused(int ret) {
    return protocol::writeEnvelope(
        protocol::NetResponseData::failure(static_cast<protocol::ErrorCode>(ret), "refused", "服务器拒绝了"));
}

// Only token and role vary; the other values are fixed so that tests can compare against them.
inline protocol::Json userJson(const std::string& token, int role = 1) {
    return protocol::Json{{"mid", 77},    {"role", role},        {"token", token}, {"money", 120.0f},
                          {"time", 5000}, {"channel", "market"}, {"invite_mid", 9}};
}

class LoginFixture {
  public:
    // The stored user is saved after the app exists but before boot, so the start already finds
    // it. An empty token stores nothing, as on a first launch.
    explicit LoginFixture(bool mobile = false, const std::string& storedToken = "",
                          engine::Vec2 screen = {750, 1334})
        : app(loginOptions(mobile, screen)) {
        if (!storedToken.empty())
            game::GameUtil::savePrefsValue(game::StoreKeys::userInfo,
                                           std::make_shared<protocol::UserModel>(storedToken));
        app.boot();
        app.frames(2);
        answerAll("/version", ok(protocol::Json::object()));  // the start's audit-status check
        app.frames(2);
    }

    game::LoginWindowHandle* page() { return app.find<game::LoginWindowHandle>("TopCanvas/LoginWindow"); }
    // -1 lies outside the fill range and means the bar is not there.
    float fill() {
        auto* bar = app.find<engine::Image>("TopCanvas/LoginWindow/Progress/Track/Fill");
        return bar ? bar->fillAmount() : -1.f;
    }
    bool shown(const char* path) { return app.node(path) != nullptr; }
    std::string toastText() {
        auto* label = app.find<engine::Label>("TopCanvas/TipWindow/ToastBg/Toast");
        return label ? label->text() : std::string();
    }
    // Counts both ways to log in, by refreshing a token and by WeChat, so a test can tell that
    // none or just one was tried.
    int loginRequests() const { return sentTo("/user/refresh") + sentTo("/auth/wx_login"); }

    // Answers every pending request whose URL contains `path`; how many were answered.
    int answerAll(const std::string& path, const std::string& body, int status = 200) {
        int answered = 0;
        auto pending = app.http().pending();
        // Runs from the last index down, so a reply that takes its entry out of the list leaves
        // the lower indexes valid. The test before the decrement ends the unsigned loop at 0
        // without wrapping.
        for (std::size_t i = pending.size(); i-- > 0;)
            if (pending[i].url.find(path) != std::string::npos) {
                app.http().reply(i, {status, body, ""});
                ++answered;
            }
        return answered;
    }
    // Matches any part of the URL, so a short path also counts longer ones that contain it. The
    // cast lets this stay const while reading through the app.
    int sentTo(const std::string& path) const {
        int count = 0;
        for (const auto& requestSpec : const_cast<testkit::TestApp&>(app).http().sent())
            if (requestSpec.url.find(path) != std::string::npos) ++count;
        return count;
    }
    // The body of the last request sent to `path`.
    std::string bodyOf(const std::string& path) const {
        // Overwritten at each match, so the last request wins; empty if none was sent.
        std::string body;
        for (const auto& requestSpec : const_cast<testkit::TestApp&>(app).http().sent())
            if (requestSpec.url.find(path) != std::string::npos) body = requestSpec.body;
        return body;
    }
    // Ticks the consent box and taps the login button.
    void consentAndLogin() {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The box is ticked
        // before the button is tapped, as the login needs consent.
        ASSERT_TRUE(app.tap("TopCanvas/LoginWindow/Login/Agreement/Checkbox"));
        ASSERT_TRUE(app.tap("TopCanvas/LoginWindow/Login/WeChatButton"));
        app.frame();
    }

    testkit::TestApp app;
};

}  // namespace logintest
