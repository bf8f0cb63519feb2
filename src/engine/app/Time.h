#pragma once
// Game time of the running engine. The fixed step is the game's physics rhythm (role movement,
// market timers); the frame delta drives everything per frame.
#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;

    double time = 0;       // seconds since the engine started (game time)
    float deltaTime = 0;   // seconds of the frame being run
    double fixedTime = 0;  // time of the fixed step being run
    float fixedDeltaTime = kFixedDeltaTime;
    std::uint64_t frameCount = 0;
    double fixedAccumulator = 0;      // time owed to fixed steps
    float maximumDeltaTime = 0.333f;  // a stalled frame never runs more than this many fixed steps' worth
};

}  // namespace engine
