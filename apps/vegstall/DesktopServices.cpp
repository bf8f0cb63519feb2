#include "DesktopServices.h"

#include <map>
#include <string>
#include <utility>

#include "ClientOptions.h"
#include "engine/backend/curl/CurlHttp.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/backend/sdl/PresentingNativeActivity.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Settings.h"
#include "engine/native/NativeActivity.h"
#include "game/platform/DesktopNativeLayer.h"

engine::EngineServices makeDesktopServices(const ClientOptions& options, const std::string& dataDir,
                                           engine::sdl::SdlDisplay& display, bool curlOpenedByCaller) {
    engine::HeadlessOptions headless;
    headless.dataDir = dataDir;
    headless.settingsFile = options.settingsFile;
    engine::EngineServices services = engine::makeHeadlessServices(headless);
    engine::CurlOptions curl;
    curl.caFile = services.settings->get("ca_file");  // trusts the local server's own certificate
    curl.openAtFirstRequest = !curlOpenedByCaller;
    services.http = std::make_unique<engine::CurlHttp>(curl);
    services.audio = engine::sdl::SdlAudioBackend::open(headless.assetRoot, [] {
        engine::Engine* engine = engine::Engine::tryCurrent();
        return engine ? engine->time().time : 0.0;
    });
    // The game's desktop native layer keeps a bounded record of the calls (a run can last for hours);
    // the presenter shows the ones a phone would show. The login page asks for the agreement and the
    // privacy policy by title only; the server's settings say where they are.
    std::map<std::string, std::string> knownPages;
    for (const auto& [title, key] :
         {std::pair{"用户协议", "agreement_url"}, std::pair{"隐私政策", "policy_url"}})
        if (auto url = services.settings->get(key); !url.empty()) knownPages[title] = url;
    services.native = std::make_unique<engine::sdl::PresentingNativeActivity>(
        std::make_unique<game::DesktopNativeLayer>(true), display.presenter(), std::move(knownPages));
    return services;
}

std::string configuredFontPath(const ClientOptions& options) {
    if (!options.fontPath.empty()) return options.fontPath;
    if (options.settingsFile.empty()) return {};
    return engine::Settings::load(options.settingsFile).get("font_path");
}

engine::ApplicationInfo desktopApplication(const std::string& dataDir) {
    engine::ApplicationInfo app;
    app.dataDir = dataDir;
    app.temporaryDir = dataDir + "/tmp";
    return app;
}
