/*
 * Drives the program frame by frame until the display stops it, a screenshot is taken or the
 * allowed game time runs out. Each pass measures or fixes the time step, ticks the engine, ages
 * the presenter's toasts by the same step and then presents. Real-time runs sleep off the rest of
 * the frame, while fixed-step runs go on at once.
 */
#include "engine/backend/sdl/DesktopLoop.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/image/Png.h"

namespace engine::sdl {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

// Gives up at the first step that fails: no captured frame, an empty encoding or a failed write.
bool writeScreenshot(SdlDisplay& display, const std::string& file) {
    auto frame = display.capture();
    if (!frame) return false;
    auto png = encodePng(*frame);
    return !png.empty() && writeFile(file, png);
}
}  // namespace

int runDesktopLoop(SdlDisplay& display, Engine& engine, const DesktopLoopOptions& options) {
    SDL_StartTextInput();
    bool fixedSteps = options.fixedSteps || !options.screenshotFile.empty();
    int exitCode = 0;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (display.pumpEvents()) {
        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        float dt = static_cast<float>(fixedSteps ? kFrameSeconds : elapsed);
        engine.tick(dt);
        display.presenter().update(dt);
        // The tiny slack lets a game time that rounding left just under screenshotAt still count.
        // The capture comes before present(), since SDL does not keep the back buffer's contents
        // defined after presenting.
        if (!options.screenshotFile.empty() && engine.time().time + 1e-9 >= options.screenshotAt) {
            bool written = writeScreenshot(display, options.screenshotFile);
            std::printf(
                written ? "screenshot at %.2f s: %s\n" : "screenshot at %.2f s could not be written: %s\n",
                engine.time().time, options.screenshotFile.c_str());
            exitCode = written ? 0 : 1;
            break;
        }
        display.present();
        if (options.afterFrame) options.afterFrame();
        if (!fixedSteps) {
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
            // The cast drops the fraction: a frame that took 6 ms has 10.67 ms left and sleeps 10.
            if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
        } else if (options.screenshotFile.empty() && options.maxGameSeconds > 0 &&
                   engine.time().time > options.maxGameSeconds) {
            break;
        }
    }
    SDL_StopTextInput();
    return exitCode;
}

}  // namespace engine::sdl
