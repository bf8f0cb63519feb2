#pragma once
// The desktop game loop: events → one engine frame (which draws) → optional screenshot → present, at
// most 60 frames a second. Offscreen runs step exactly 1/60 s of game time per frame so a screenshot
// at S seconds always shows the same frame. The app wires the engine and the display, then hands both
// here; nothing above the backend sees SDL.
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace engine::sdl {

class SdlDisplay;

struct DesktopLoopOptions {
    // Game time advances 1/60 s per frame whatever the wall clock says (offscreen runs, screenshots).
    bool fixedSteps = false;
    std::string screenshotFile;  // a PNG of the frame at screenshotAt game seconds, then the loop ends
    double screenshotAt = 0;
    double maxGameSeconds = 0;  // a fixed-step run without a screenshot ends after this (0: never)
    // Called once after each drawn frame (first frames of pages, start-up timing).
    std::function<void()> afterFrame;
};

// Runs until the window closes, the game asks to quit, the screenshot is taken or the game time is
// up. 0, or 1 when the screenshot could not be written.
int runDesktopLoop(SdlDisplay& display, Engine& engine, const DesktopLoopOptions& options);

}  // namespace engine::sdl
