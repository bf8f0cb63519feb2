// The desktop game loop: events → one engine frame (which draws) → optional screenshot → present,
// at most 60 frames a second. Offscreen runs step exactly 1/60 s of game time per frame so a
// screenshot at S seconds always shows the same frame.
#include <SDL2/SDL.h>

#include <cstdio>

#include "ClientOptions.h"
#include "DesktopServices.h"
#include "engine/app/Engine.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/image/Png.h"
#include "game/GameSession.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

bool writeScreenshot(engine::sdl::SdlDisplay& display, const std::string& file) {
    auto frame = display.capture();
    if (!frame) return false;
    auto png = engine::encodePng(*frame);
    return !png.empty() && engine::writeFile(file, png);
}
}  // namespace

int runDesktop(const ClientOptions& options) {
    engine::sdl::DisplayOptions displayOptions;
    displayOptions.offscreen = options.offscreen;
    displayOptions.width = options.width;
    displayOptions.height = options.height;
    displayOptions.fontPath = configuredFontPath(options);
    displayOptions.iconFile = std::string(VEGSTALL_ASSET_DIR) + "/Images/app_icon.svg";
    auto display = engine::sdl::SdlDisplay::open(displayOptions);
    if (!display) {
        std::fprintf(stderr, "vegstall: no window could be opened (try --offscreen or --headless)\n");
        return 1;
    }
    SDL_Rect viewport = display->viewport();
    engine::Engine engine(desktopApplication(options.dataDir), VEGSTALL_ASSET_DIR,
                          makeDesktopServices(options, options.dataDir, *display),
                          {static_cast<float>(viewport.w), static_cast<float>(viewport.h)});
    display->attach(engine);
    game::GameSession::begin(engine);
    engine.loadScene("Start");
    SDL_StartTextInput();

    bool fixedSteps = options.offscreen || !options.screenshotFile.empty();
    int exitCode = 0;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (display->pumpEvents()) {
        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        float dt = static_cast<float>(fixedSteps ? kFrameSeconds : elapsed);
        engine.tick(dt);
        display->presenter().update(dt);
        if (!options.screenshotFile.empty() && engine.time().time + 1e-9 >= options.screenshotAt) {
            bool written = writeScreenshot(*display, options.screenshotFile);
            std::printf(
                written ? "screenshot at %.2f s: %s\n" : "screenshot at %.2f s could not be written: %s\n",
                engine.time().time, options.screenshotFile.c_str());
            exitCode = written ? 0 : 1;
            break;
        }
        display->present();
        if (!fixedSteps) {
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
            if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
        } else if (options.screenshotFile.empty() && engine.time().time > 3600.0) {
            break;  // an offscreen run without a screenshot ends after an hour of game time
        }
    }
    SDL_StopTextInput();
    game::GameSession::end();
    display->detach();
    return exitCode;
}
