#pragma once
// The platform services of a run without a screen (the bot, CI smoke runs, the desktop client before
// its window opens): wall clock, a random source, the store in the data folder, silent audio and a
// native layer that only records. The caller supplies the HTTP transport.
#include <memory>
#include <string>

#include "engine/app/Engine.h"

namespace engine {

class Settings;

struct HeadlessOptions {
    std::string dataDir;
    std::string assetRoot = VEGSTALL_ASSET_DIR;
    std::string settingsFile;  // empty: no settings file, environment overrides only
};

// Every service but HTTP; the returned services' audio clock reads the current engine's time.
EngineServices makeHeadlessServices(const HeadlessOptions& options);

}  // namespace engine
