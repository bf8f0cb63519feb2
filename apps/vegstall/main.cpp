// The vegstall client. Until the desktop window lands this runs the game without a screen: it boots
// the start scene, talks to the configured server over HTTPS, plays the given number of seconds and
// prints what the scene holds.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/app/Engine.h"
#include "engine/backend/curl/CurlHttp.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/GameSession.h"
#include "game/platform/DesktopNativeLayer.h"

namespace {

std::string defaultDataDir() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/vegstall/client";
}

void printTree(const engine::Node& node, int depth) {
    if (!node.activeInHierarchy()) return;
    std::string types;
    for (auto& c : node.components())
        if (c->alive()) types += (types.empty() ? "" : ", ") + std::string(c->typeName());
    std::printf("%*s%s%s%s%s\n", depth * 2, "", node.name().c_str(), types.empty() ? "" : " [", types.c_str(),
                types.empty() ? "" : "]");
    for (std::size_t i = 0; i < node.childCount(); ++i) printTree(*node.child(i), depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"vegstall — 菜市场, the village market game"};
    engine::HeadlessOptions options;
    options.dataDir = defaultDataDir();
    double seconds = 3;
    cli.add_option("--settings", options.settingsFile,
                   "client settings file (the server writes client-settings.json)");
    cli.add_option("--data", options.dataDir, "the client's data folder");
    cli.add_option("--seconds", seconds, "seconds of game time to run headless");
    CLI11_PARSE(cli, argc, argv);

    engine::EngineServices services = engine::makeHeadlessServices(options);
    engine::CurlOptions curl;
    if (services.settings) curl.caFile = services.settings->get("ca_file");
    services.http = std::make_unique<engine::CurlHttp>(curl);
    services.native = std::make_unique<game::DesktopNativeLayer>();
    engine::ApplicationInfo app;
    app.dataDir = options.dataDir;
    app.temporaryDir = options.dataDir + "/tmp";
    engine::Engine engine(app, options.assetRoot, std::move(services));
    game::GameSession::begin(engine);

    engine.loadScene("Start");
    const float frame = 1.f / 60.f;
    int frames = static_cast<int>(seconds / frame);
    for (int i = 0; i < frames; ++i) engine.tick(frame);

    std::printf("vegstall ran %.1f s of game time (%d frames); the scene holds %zu nodes:\n", seconds, frames,
                engine.scene().nodeCount());
    for (engine::Node* root : engine.scene().roots()) printTree(*root, 1);
    game::GameSession::end();
    return 0;
}
