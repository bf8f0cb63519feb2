#pragma once
// A booted headless game with known hosts and signing key, and helpers to answer its requests.
#include <gtest/gtest.h>

#include <string>

#include "engine/http/ScriptedHttp.h"
#include "game/frame/Global.h"
#include "game/net/NetworkManager.h"
#include "protocol/Json.h"
#include "protocol/wire/NetResponseData.h"
#include "testkit/TestApp.h"

namespace nettest {

inline constexpr const char* kSignKey = "K3Y0123456789ABCDEFGHIJKLMNOPQRS";

inline testkit::TestAppOptions netOptions() {
    testkit::TestAppOptions options;
    // Appended piece by piece: GCC 12 warns (wrongly) about a chain of + on literals once it is inlined.
    std::string& json = options.settingsJson;
    json = R"({"game_host":"game.example","game_test_host":"test.game.example",)";
    json += R"("log_host":"log.example","log_test_host":"test.log.example",)";
    json += R"("ab_host":"ab.example","ab_test_host":"test.ab.example","sign_key":")";
    json += kSignKey;
    json += R"("})";
    return options;
}

inline std::string okEnvelope(const protocol::Json& data = protocol::Json()) {
    return protocol::writeEnvelope(protocol::NetResponseData::success(data));
}

inline std::string refusal(int ret, const std::string& msg, const std::string& showMsg) {
    return protocol::writeEnvelope(
        protocol::NetResponseData::failure(static_cast<protocol::ErrorCode>(ret), msg, showMsg));
}

// Boots and answers the audit-status request every start sends, so tests begin with a quiet queue.
class NetFixture : public ::testing::Test {
  protected:
    NetFixture() : app(netOptions()) {}
    void SetUp() override {
        app.boot();
        app.frames(2);
        for (std::size_t i = 0; i < app.http().pending().size(); ++i)
            app.http().reply(i, {200, okEnvelope(), ""});
        app.frames(2);
        app.http().clearSent();
        app.log().clear();
    }
    game::NetworkManager& manager() { return *game::NetworkManager::Instance(); }
    // Answers the only pending request and runs the frames that deliver the answer.
    void answer(engine::ScriptedReply reply) {
        ASSERT_EQ(app.http().pending().size(), 1u);
        app.http().reply(0, std::move(reply));
        app.frames(2);
    }
    // The last toast the error reaction raised since the log was cleared; empty when none.
    std::string toast() {
        std::string last;
        for (const auto& entry : app.log().entries())
            if (entry.text.rfind("toast: ", 0) == 0) last = entry.text.substr(7);
        return last;
    }
    static protocol::Json body(const engine::HttpRequestSpec& requestSpec) {
        return protocol::Json::parse(requestSpec.body);
    }

    testkit::TestApp app;
};

}  // namespace nettest
