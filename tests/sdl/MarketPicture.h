#pragma once
// The full market screen the render benchmark measures and the picture test compares: the background,
// 6 fields with growing crops, 5 shelves of 8 crops, 30 walking figures (half of them walking left,
// mirrored) and 10 labels, on an engine of its own with stand-in services.
#include <string>
#include <vector>

#include "engine/app/Engine.h"

namespace engine {
class Label;
}

namespace sdltest {

// Services of a market that nobody plays: a manual clock, scripted HTTP, silent sound, a store in
// `dataDir`.
engine::EngineServices marketServices(const std::string& dataDir);
// Builds the market into the engine's scene; the labels are returned in the order they were made
// (the last one is the auto-sale countdown).
std::vector<engine::Label*> buildMarketPicture(engine::Engine& engine);

}  // namespace sdltest
