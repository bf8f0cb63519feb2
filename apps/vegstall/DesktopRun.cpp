// The desktop game: the window, the engine with the desktop's services, the game session, then the
// desktop backend's loop.
#include <cstdio>

#include "ClientOptions.h"
#include "DesktopServices.h"
#include "StartupMarks.h"
#include "WindowPlacement.h"
#include "engine/app/Engine.h"
#include "engine/backend/curl/CurlHttp.h"
#include "engine/backend/sdl/DesktopLoop.h"
#include "engine/backend/sdl/Fonts.h"
#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "game/GameSession.h"

int runDesktop(const ClientOptions& options) {
    engine::sdl::DisplayOptions displayOptions;
    displayOptions.offscreen = options.offscreen;
    displayOptions.width = options.width;
    displayOptions.height = options.height;
    // A window opens where the player left it, unless the command line names a size.
    const std::string placementFile = windowPlacementFile(options.dataDir);
    if (!options.offscreen && !options.sizeGiven)
        if (auto placed = loadWindowPlacement(placementFile)) {
            displayOptions.width = placed->width;
            displayOptions.height = placed->height;
            displayOptions.x = placed->x;
            displayOptions.y = placed->y;
        }
    displayOptions.fontPath = configuredFontPath(options);
    displayOptions.iconFile = std::string(VEGSTALL_ASSET_DIR) + "/Images/app_icon.svg";
    displayOptions.pictureCacheDir = options.dataDir + "/cache/pictures";
    displayOptions.textCacheDir = options.dataDir + "/cache/texts";
    auto display = engine::sdl::SdlDisplay::open(displayOptions);
    if (!display) {
        std::fprintf(stderr, "vegstall: no window could be opened (try --offscreen or --headless)\n");
        return 1;
    }
    // Sounds asked for before the first frame is out are read after it.
    engine::sdl::SdlAudioBackend::holdReads();
    engine::Engine engine(desktopApplication(options.dataDir), VEGSTALL_ASSET_DIR,
                          makeDesktopServices(options, options.dataDir, *display, true),
                          display->screenSize());
    display->attach(engine);
    game::GameSession::begin(engine);
    engine.loadScene("Start");

    engine::sdl::DesktopLoopOptions loop;
    loop.fixedSteps = options.offscreen && !options.paced;
    loop.screenshotFile = options.screenshotFile;
    loop.screenshotAt = options.screenshotAt;
    loop.maxGameSeconds = 3600.0;  // an offscreen run without a screenshot ends after an hour of game time
    StartupMarks marks(engine);
    // libcurl is opened once the first frame is out: the login page's requests, made in that frame,
    // wait for it (a few frames) instead of the frame waiting for the dynamic loader. SDL_ttf and
    // SDL_image, for the texts and pictures that come later than the kept ones, a few frames after
    // that: the dynamic loader opens one library at a time, and the requests go first.
    constexpr int kRasterisersAtFrame = 6;
    int framesOut = 0;
    loop.afterFrame = [&] {
        if (options.reportFrames) marks.afterFrame();
        ++framesOut;
        if (framesOut == 1) {
            engine::sdl::SdlAudioBackend::releaseReads();
            engine::CurlHttp::openLibrary();
        } else if (framesOut == kRasterisersAtFrame) {
            if (display->fonts()) display->fonts()->preloadLibrary();
            engine::sdl::ImageLibrary::preload();
        }
    };
    int exitCode = engine::sdl::runDesktopLoop(*display, engine, loop);
    if (!options.offscreen) {
        engine::sdl::SdlDisplay::WindowRect placed = display->windowRect();
        saveWindowPlacement(placementFile, {placed.x, placed.y, placed.width, placed.height});
    }
    game::GameSession::end();
    display->detach();
    return exitCode;
}
