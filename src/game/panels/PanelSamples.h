#pragma once
// The gallery's sample data for the dialogs built on AlertHandler and its siblings.
namespace game {

void installPanelSamples();

}  // namespace game
