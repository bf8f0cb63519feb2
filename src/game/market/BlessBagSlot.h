#pragma once
// What the market tells the bless bag it puts in a slot: the slot and the market controller, so that
// the bag's tap (built with the dialogs) frees the slot before it opens its dialog.
namespace game {

class PropHandler;

class BlessBagSlot {
  public:
    virtual ~BlessBagSlot() = default;
    virtual void initBless(int blessIndex, PropHandler* handler) = 0;
};

}  // namespace game
