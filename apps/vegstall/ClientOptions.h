#pragma once
// What the vegstall command line asks for.
#include <string>

struct ClientOptions {
    std::string settingsFile;
    std::string dataDir;
    bool headless = false;
    double seconds = 3;  // headless: game time to run
    bool offscreen = false;
    bool paced = false;         // offscreen at the wall clock's pace, as a window runs
    bool reportFrames = false;  // print the steps of the start as they happen (StartupMarks)
    std::string screenshotFile;
    double screenshotAt = 1;
    std::string galleryDir;
    int width = 450, height = 800;
    bool sizeGiven = false;  // --width or --height on the command line: not the remembered size
    std::string fontPath;
};

// Each returns the process exit code.
int runHeadless(const ClientOptions& options);
int runDesktop(const ClientOptions& options);
int runGallery(const ClientOptions& options);
