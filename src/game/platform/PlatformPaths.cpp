/*
 * Answers with the running engine's data folder, or the working directory when none is known.
 */
#include "game/platform/PlatformPaths.h"

#include "engine/app/Engine.h"

namespace game {

std::string PlatformPaths::downloadFolder() {
    engine::Engine* engine = engine::Engine::tryCurrent();
    if (!engine || engine->app().dataDir.empty()) return ".";
    return engine->app().dataDir;
}

}  // namespace game
