/*
 * Decides whether more crops can be sent to the warehouse, by adding the known stock, the jin
 * still on their way and the new amount and comparing the sum with the capacity. An addition is
 * reserved when sent; its answer releases the reservation and, if it was stored, moves the amount
 * into the stock. A look replaces the stock with the server's figure, corrected for what was
 * stored while it was out. Looks are numbered, so an answer counts only for the look still open.
 */
#include "WarehouseGauge.h"

#include <algorithm>

#include "game/market/GameInfosOps.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"

namespace bot {

// A gain below 0 counts as 0 and one above 1000 as 1000. The division comes last and drops the
// fraction: output 150 with gain 25 gives 150 * 125 / 100 = 187.
int WarehouseGauge::harvestYield(int output, int fieldGain) {
    const int gain = std::clamp(fieldGain, 0, 1000);
    return output * (100 + gain) / 100;
}

std::optional<int> WarehouseGauge::harvestYield(const protocol::GameInfos& infos,
                                                protocol::GameConfig& config, int fieldIndex, int cropId) {
    if (cropId < 0 || cropId >= static_cast<int>(config.crop.size())) return std::nullopt;
    const protocol::CropPtr& crop = config.crop[static_cast<std::size_t>(cropId)];
    protocol::FacilityPtr model = game::GameInfosOps::getUsingFacility(infos, config, fieldIndex + 7);
    if (!crop || !model) return std::nullopt;
    return harvestYield(crop->output, model->gain_value);
}

std::optional<int> WarehouseGauge::capacityOf(const protocol::GameInfos& infos,
                                              protocol::GameConfig& config) {
    protocol::FacilityPtr house = game::GameInfosOps::getUsingFacility(infos, config, 1);
    if (!house || house->gain_value <= 0) return std::nullopt;
    return house->gain_value;
}

bool WarehouseGauge::wantsLook(double now) {
    if (looking_ && now - lookSentAt_ > kLookPatience) lookFailed(looks_);
    return !looking_ && additionsInFlight_ == 0 && (lookAgain_ || now >= nextLook_);
}

int WarehouseGauge::lookSent(double now) {
    looking_ = true;
    lookSentAt_ = now;
    lookAgain_ = false;
    storedDuringLook_ = 0;
    unsizedDuringLook_ = false;
    nextLook_ = now + kLookInterval;
    return ++looks_;
}

void WarehouseGauge::lookAnswered(int look, int totalWeight) {
    if (!looking_ || look != looks_) return;
    looking_ = false;
    seenStock_ = totalWeight;
    // With 40 jin stored during the look and an answer of 500, the stock becomes 540, even if the
    // 500 already held them; the look requested below settles it. An unsized addition leaves no
    // usable figure, so fits() refuses until then.
    if (unsizedDuringLook_)
        stock_.reset();
    else
        stock_ = totalWeight + storedDuringLook_;
    if (storedDuringLook_ > 0 || unsizedDuringLook_) lookAgain_ = true;
    storedDuringLook_ = 0;
    unsizedDuringLook_ = false;
}

void WarehouseGauge::lookFailed(int look) {
    if (!looking_ || look != looks_) return;
    // The figure held so far stays a safe bound: only sales take crops out, and each addition since
    // was counted in.
    looking_ = false;
    storedDuringLook_ = 0;
    unsizedDuringLook_ = false;
}

bool WarehouseGauge::fits(int jin) const {
    if (!capacity_ || !stock_ || looking_ || unsizedInFlight_ > 0) return false;
    return *stock_ + incoming_ + jin <= *capacity_;
}

void WarehouseGauge::additionSent(std::optional<int> jin) {
    ++additionsInFlight_;
    if (jin)
        incoming_ += *jin;
    else
        ++unsizedInFlight_;
}

void WarehouseGauge::additionAnswered(std::optional<int> jin, bool storedIt, bool isHarvest) {
    additionsInFlight_ = std::max(0, additionsInFlight_ - 1);
    // The caller must pass the same jin as to additionSent, or the reservation is released
    // wrongly.
    if (jin)
        incoming_ = std::max(0, incoming_ - *jin);
    else
        unsizedInFlight_ = std::max(0, unsizedInFlight_ - 1);
    if (isHarvest) lookAgain_ = true;
    if (!storedIt) {
        if (isHarvest) ++refusedHarvests_;
        return;
    }
    if (!jin) {
        stock_.reset();
        lookAgain_ = true;
        if (looking_) unsizedDuringLook_ = true;
        return;
    }
    if (stock_) *stock_ += *jin;
    if (looking_) storedDuringLook_ += *jin;
}

}  // namespace bot
