#pragma once
// The gallery's sample data of the toolkit's own pages (the tutorial overlay).
namespace game {

void installUiSamples();

}  // namespace game
