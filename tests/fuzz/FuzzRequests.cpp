// Random strings (and floats) into the request builders of a headless game, queued and sent through
// the request layer: every request is answered exactly once, a request that cannot be encoded fails
// alone, and every body that goes out is JSON whose signature the server's verifier accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/http/ScriptedHttp.h"
#include "game/GameSession.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"
#include "protocol/wire/NetResponseData.h"
#include "protocol/wire/RequestSigning.h"

namespace {

constexpr const char* kKey = "FUZZ0123456789ABCDEFGHIJKLMNOPQR";

struct HeadlessGame {
    HeadlessGame() {
        engine::setConsoleLogLevel(engine::LogLevel::Error);
        const auto dir = std::filesystem::temp_directory_path() /
                         ("vegstall-fuzz-requests-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::HeadlessOptions options;
        options.dataDir = dir.string();
        engine::EngineServices services = engine::makeHeadlessServices(options);
        services.settings->set("sign_key", kKey);
        auto scripted = std::make_unique<engine::ScriptedHttp>();
        http = scripted.get();
        http->setHandler([](const engine::HttpRequestSpec& request) {
            const protocol::HeaderLookup header = [&](std::string_view name) -> std::optional<std::string> {
                if (const std::string* value = request.header(name)) return *value;
                return std::nullopt;
            };
            // What goes out is JSON, signed over exactly these bytes.
            if (!protocol::Json::accept(request.body)) std::abort();
            if (protocol::verifySignature(kKey, header, request.body, protocol::Clock::now(),
                                          std::chrono::hours(24 * 365 * 30)) !=
                protocol::SignatureFault::none)
                std::abort();
            return std::optional<engine::ScriptedReply>(engine::ScriptedReply{
                200, protocol::writeEnvelope(protocol::NetResponseData::success(protocol::Json::object())),
                ""});
        });
        services.http = std::move(scripted);
        engine::ApplicationInfo app;
        app.dataDir = options.dataDir;
        app.temporaryDir = options.dataDir + "/tmp";
        engine = std::make_unique<engine::Engine>(app, options.assetRoot, std::move(services));
        game::GameSession::begin(*engine);
        engine->loadScene("Start");
        engine->tick(0.02f);
    }
    std::unique_ptr<engine::Engine> engine;
    engine::ScriptedHttp* http = nullptr;
};

// Splits the input into strings at 0xFF 0x00 pairs; the strings keep every other byte, valid or not.
std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (i + 1 < size && data[i] == 0xFF && data[i + 1] == 0x00) {
            out.emplace_back();
            ++i;
            continue;
        }
        out.back().push_back(static_cast<char>(data[i]));
    }
    while (out.size() < 6) out.emplace_back();
    return out;
}

float floatOf(const std::string& text) {
    float value = 0;
    std::memcpy(&value, text.data(), std::min(text.size(), sizeof value));
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessGame game;
    game::NetworkManager* manager = game::NetworkManager::Instance();
    if (!manager) std::abort();
    const std::vector<std::string> s = pieces(data, size);
    int answers = 0;
    auto count = [&answers](auto, auto) { ++answers; };
    std::vector<std::shared_ptr<game::BaseApiModel>> models = {
        game::GameRequests::login(s[0], s[1], count),
        game::GameRequests::refreshInfo(s[2], count),
        game::GameRequests::wareHouseList(s[3], count),
        game::GameRequests::autoSell(s[4], count),
        game::GameRequests::videoFinished(s[0], s[5], floatOf(s[1]), 3, 8, s[2], count),
        game::GameRequests::changeAdID(s[3], s[4], floatOf(s[5]), count),
        game::GameRequests::drawCashAdd(floatOf(s[2]), protocol::DrawCashType::yuanbao, count),
        game::GameRequests::inviteAdd(s[1], count),
        game::GameRequests::appAuditStatu(s[5], count),
        game::GameRequests::taskUpdate(1, {s[0], s[3]}, 2, 0, count),
        game::GameRequests::shelfUpdate(protocol::ShelfEventType::pick, 0, 1, s[4], 2, count),
    };
    const int expected = static_cast<int>(models.size());
    for (auto& model : models) manager->addRequest(std::move(model));
    for (int frame = 0; frame < 8 && answers < expected; ++frame) game.engine->tick(0.02f);
    // Every request is answered once: by the server, or with its own failure when it cannot be sent.
    if (answers != expected) std::abort();
    game.http->clearSent();
    return 0;
}
