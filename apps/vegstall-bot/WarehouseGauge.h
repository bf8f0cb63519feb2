#pragma once
// What the bot knows of the warehouse: the stock the server last reported, what is on its way in, and
// the capacity of the warehouse in use. A harvest or a returned crop that does not fit is refused by the
// server, so the bot sends one only when it fits, and it looks at the stock the way a player would open
// the warehouse panel: every few seconds and after each harvest answer.
//
// Looks and additions are kept apart in time: no look goes out while an addition waits for its answer,
// and the bot sends no addition while a look does, so each stock figure is known to include or exclude
// each addition; one the client sends by itself meanwhile is counted on the safe side (as more stock).
#include <optional>

namespace protocol {
struct GameConfig;
struct GameInfos;
}  // namespace protocol

namespace bot {

class WarehouseGauge {
  public:
    static constexpr double kLookInterval = 3;   // game seconds between two looks at the stock
    static constexpr double kLookPatience = 20;  // a look unanswered this long is given up

    // Jin a harvest stores: the crop's output raised by the field model's gain, in whole jin, as the
    // server reckons it.
    static int harvestYield(int output, int fieldGain);
    // The same for a field as the client's state shows it; none when the crop or the field is unknown.
    static std::optional<int> harvestYield(const protocol::GameInfos& infos, protocol::GameConfig& config,
                                           int fieldIndex, int cropId);
    // The capacity of the warehouse in use; none without one (or with one the configuration gives no
    // capacity), in which case only the server knows the limit.
    static std::optional<int> capacityOf(const protocol::GameInfos& infos, protocol::GameConfig& config);

    void setCapacity(std::optional<int> jin) { capacity_ = jin; }

    // Time to look at the stock (game seconds). A look left unanswered too long is given up here.
    bool wantsLook(double now);
    // A look went out; its number goes with its answer, so that the answer of a look given up is dropped.
    int lookSent(double now);
    void lookAnswered(int look, int totalWeight);
    void lookFailed(int look);

    // Whether `jin` more fits in the room left; false while the room is not known.
    bool fits(int jin) const;
    // An addition (a harvest or a returned crop) went out; `jin` is none when its size is not known.
    void additionSent(std::optional<int> jin);
    // Its answer: stored, or refused (nothing stored).
    void additionAnswered(std::optional<int> jin, bool storedIt, bool isHarvest);

    // The bot's reckoning of the stock now, and the figure the server last gave.
    std::optional<int> stock() const { return stock_; }
    std::optional<int> seenStock() const { return seenStock_; }
    std::optional<int> capacity() const { return capacity_; }
    int looks() const { return looks_; }
    int refusedHarvests() const { return refusedHarvests_; }

  private:
    std::optional<int> capacity_;
    std::optional<int> stock_;  // the last figure seen plus what was stored since; none: look first
    std::optional<int> seenStock_;
    int incoming_ = 0;  // jin sent and not answered yet
    int additionsInFlight_ = 0;
    int unsizedInFlight_ = 0;  // additions of unknown size on their way
    bool looking_ = false;
    double lookSentAt_ = 0;
    int storedDuringLook_ = 0;  // jin stored while a look was out: its figure may lack them
    bool unsizedDuringLook_ = false;
    bool lookAgain_ = false;  // a harvest was answered since the last look went out
    double nextLook_ = 0;
    int looks_ = 0;
    int refusedHarvests_ = 0;
};

}  // namespace bot
