#pragma once
// Gallery samples of the market's panels and their rows.
namespace game {

void installMarketPanelSamples();

}  // namespace game
