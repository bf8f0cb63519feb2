#pragma once
// Where the game's window stood and how big it was when the player last closed it, kept in the
// client's data folder so the next run opens it there again.
#include <optional>
#include <string>

struct WindowPlacement {
    int x = 0, y = 0;
    int width = 450, height = 800;
};

// The file under the data folder that holds the placement.
std::string windowPlacementFile(const std::string& dataDir);
// nullopt (logged when the file exists but is unusable) when there is no usable placement.
std::optional<WindowPlacement> loadWindowPlacement(const std::string& file);
// False (logged) when the file cannot be written.
bool saveWindowPlacement(const std::string& file, const WindowPlacement& placement);
