#pragma once
// The gallery's sample data of the settings, about, developer and upgrade pages.
namespace game {

void installAccountSamples();

}  // namespace game
