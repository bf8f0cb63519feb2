// Random bytes as native answers, fed to the global controller of a headless game one after another,
// with the crash reporter started as in the game: every message is handled or logged and reported
// (bytes that are not UTF-8 included), the report never throws, and the frame loop keeps running.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/core/Log.h"
#include "engine/http/ScriptedHttp.h"
#include "game/GameSession.h"
#include "game/frame/Global.h"

namespace {

struct HeadlessGame {
    HeadlessGame() {
        engine::setConsoleLogLevel(engine::LogLevel::Error);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("vegstall-fuzz-channel-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::HeadlessOptions options;
        options.dataDir = dir.string();
        engine::EngineServices services = engine::makeHeadlessServices(options);
        auto scripted = std::make_unique<engine::ScriptedHttp>();
        http = scripted.get();
        // Every request fails at once, as with no network: the error paths run too.
        http->setHandler([](const engine::HttpRequestSpec&) {
            return std::optional<engine::ScriptedReply>(engine::ScriptedReply{0, "", "no network"});
        });
        services.http = std::move(scripted);
        engine::ApplicationInfo app;
        app.dataDir = options.dataDir;
        app.temporaryDir = options.dataDir + "/tmp";
        engine = std::make_unique<engine::Engine>(app, options.assetRoot, std::move(services));
        game::GameSession::begin(*engine);
        engine->loadScene("Start");
        engine->tick(0.02f);
        if (game::Global* global = game::Global::instance()) global->initCrashReporter();
    }
    std::unique_ptr<engine::Engine> engine;
    engine::ScriptedHttp* http = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessGame game;
    std::string text(reinterpret_cast<const char*>(data), size);
    // Half the inputs are well-formed messages whose data member holds the raw bytes, so the typed
    // handlers see garbage too, not only the decoder.
    if (size > 1 && data[0] % 2 == 0)
        text = R"({"code":0,"data":")" + text.substr(2) + R"(","msg":"","type":)" +
               std::to_string(90 + data[1] % 50) + R"(,"eventType":0})";
    if (game::Global* global = game::Global::instance()) global->channelCallback(text);
    game.engine->tick(0.02f);
    game.http->clearSent();
    return 0;
}
