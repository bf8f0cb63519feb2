// The game without a screen: boots the start scene, talks to the configured server, plays the given
// seconds and prints the scene.
#include <cstdio>

#include "ClientOptions.h"
#include "engine/app/Engine.h"
#include "engine/backend/curl/CurlHttp.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/core/Settings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/GameSession.h"
#include "game/platform/DesktopNativeLayer.h"

namespace {
// Walks the tree depth first and prints one line per active node with the types of its living
// components. An inactive node ends the walk there, so its whole subtree is left out of the
// printout although nodeCount may still count it.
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

int runHeadless(const ClientOptions& options) {
    engine::HeadlessOptions headless;
    headless.dataDir = options.dataDir;
    headless.settingsFile = options.settingsFile;
    engine::EngineServices services = engine::makeHeadlessServices(headless);
    engine::CurlOptions curl;
    curl.caFile = services.settings->get("ca_file");  // trusts the local server's own certificate
    // The real transport and the native layer have to be in place before the services are moved
    // into the engine below; afterwards this local no longer owns anything.
    services.http = std::make_unique<engine::CurlHttp>(curl);
    services.native = std::make_unique<game::DesktopNativeLayer>();
    engine::ApplicationInfo app;
    app.dataDir = options.dataDir;
    app.temporaryDir = options.dataDir + "/tmp";
    engine::Engine engine(app, headless.assetRoot, std::move(services));
    game::GameSession::begin(engine);

    engine.loadScene("Start");
    const float frame = 1.f / 60.f;
    // The cast drops a partial last frame: 0.04 s holds 2.4 frames and plays 2. Zero seconds plays
    // none and prints the scene as loadScene left it.
    int frames = static_cast<int>(options.seconds / frame);
    for (int i = 0; i < frames; ++i) engine.tick(frame);

    std::printf("vegstall ran %.1f s of game time (%d frames); the scene holds %zu nodes:\n", options.seconds,
                frames, engine.scene().nodeCount());
    for (engine::Node* root : engine.scene().roots()) printTree(*root, 1);
    // The session ends while the engine, a local of this function, still exists.
    game::GameSession::end();
    return 0;
}
