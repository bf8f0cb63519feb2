#pragma once
// Binds the game's process-wide services to a running engine and clears what a previous run left
// (the player, the configuration, the plain singletons). The desktop client, the bot and every
// TestApp go through here, so a test never sees the last test's player.
namespace engine {
class Engine;
}

namespace game {

class GameSession {
  public:
    static void begin(engine::Engine& engine);
    static void end();
};

}  // namespace game
