#pragma once
// The gallery's sample data of the cash-out, invitation and share-card pages.
namespace game {

void installCashoutSamples();

}  // namespace game
