#pragma once
// The full market screen the render benchmark measures and the picture test compares: the background,
// 6 fields with growing crops, 5 shelves of 8 crops, 30 walking figures (half of them walking left,
// mirrored) and 10 labels, on an engine of its own with stand-in services.
#include <string>
#include <vector>

#include "engine/app/Engine.h"

namespace engine {
class Image;
class Label;
class Node;
}  // namespace engine

namespace sdltest {

// Services of a market that nobody plays: a manual clock, scripted HTTP, silent sound, a store in
// `dataDir`.
engine::EngineServices marketServices(const std::string& dataDir);
// What the market is made of, each in the order it was made.
struct Market {
    engine::Image* background = nullptr;
    std::vector<engine::Image*> fieldCrops;  // one growing crop on each field
    std::vector<engine::Image*> shelfCrops;  // 8 a shelf, shelf by shelf
    std::vector<engine::Node*> figures;      // the odd ones walk left (mirrored)
    std::vector<engine::Label*> labels;      // the last one is the auto-sale countdown
};
// Builds the market into the engine's scene.
Market buildMarketPicture(engine::Engine& engine);
// Moves every figure one frame's walk along its street (1.2 world units a second at 60 frames a
// second, leaving at one end and coming back at the other), stepping its walk picture every
// 15 frames, as the market's customers do in play.
void walkFigures(engine::Engine& engine, const Market& market, int frame);

}  // namespace sdltest
