// The vegstall client: the desktop game in an SDL window (or SDL's offscreen driver), a gallery that
// draws every prefab on its own, and a run without any screen for bots and smoke tests.
#include <CLI/CLI.hpp>

#include <cstdlib>

#include "ClientOptions.h"

namespace {
// Without HOME the folder is taken relative to the working directory.
std::string defaultDataDir() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/vegstall/client";
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"vegstall — 菜市场, the village market game"};
    ClientOptions options;
    // Set before parsing, so the default stays when --data is not given.
    options.dataDir = defaultDataDir();
    cli.add_option("--settings", options.settingsFile,
                   "client settings file (the server writes client-settings.json)");
    cli.add_option("--data", options.dataDir, "the client's data folder");
    cli.add_flag("--headless", options.headless, "run without any screen, then print the scene");
    // The upper limit also keeps the headless frame count well inside an int: 86400 s at 60 frames
    // a second is about 5.2 million.
    cli.add_option("--seconds", options.seconds, "headless: seconds of game time to run")
        ->check(CLI::Range(0.0, 86400.0));
    cli.add_flag("--offscreen", options.offscreen,
                 "draw real frames without a display (SDL offscreen driver)");
    cli.add_flag("--paced", options.paced,
                 "offscreen: run at the wall clock's pace (timers take real time) instead of fixed steps");
    cli.add_flag("--report-frames", options.reportFrames,
                 "print a line at the first frames of the login page and the main screen");
    auto* shot = cli.add_option("--screenshot", options.screenshotFile,
                                "write a PNG of the frame at --at seconds, then exit");
    // Giving --at without --screenshot is a parse error, as is a time outside the range.
    cli.add_option("--at", options.screenshotAt, "game seconds of the screenshot")
        ->needs(shot)
        ->check(CLI::Range(0.0, 3600.0));
    cli.add_option("--gallery", options.galleryDir,
                   "draw every prefab on its own into DIR/<prefab>.png, then exit");
    cli.add_option("--width", options.width, "window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", options.height, "window height in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--font", options.fontPath,
                   "font file for the game's texts (default: the system's CJK font)");
    // This macro returns from main itself, with CLI11's exit code, on --help or a bad option, so
    // nothing below runs then.
    CLI11_PARSE(cli, argc, argv);
    // The values alone cannot tell a size the user typed from an equal default, so the options are
    // counted; either one is enough.
    options.sizeGiven = cli.count("--width") > 0 || cli.count("--height") > 0;

    // The order decides when modes are combined: --headless wins over --gallery, and the window or
    // offscreen run is what remains.
    if (options.headless) return runHeadless(options);
    if (!options.galleryDir.empty()) return runGallery(options);
    return runDesktop(options);
}
