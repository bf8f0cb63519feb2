#pragma once
// What the market asks of the player's farm state: the status record and the model in use behind a
// type index, the slot records of the shelves, and the dispatcher that promises shelf slots to the
// roles walking in so that two of them never head for the same crop.
#include <utility>
#include <vector>

#include "game/market/MarketEnums.h"
#include "protocol/records/BuildStatu.h"
#include "protocol/records/Facility.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/ShelfCrop.h"
#include "protocol/records/ShelfStatu.h"

namespace game {

using ShelfCropList = std::vector<protocol::ShelfCropPtr>;

class GameInfosOps {
  public:
    // Shelf for t > 12, facility for t < 7, field otherwise; null when the list has no such entry.
    static protocol::BuildStatuPtr getPropStatu(const protocol::GameInfos& infos, int typeIndex);
    // The model in use (its type_index set to typeIndex), or null for a missing record, a negative
    // `use` or a model id the configuration does not have.
    static protocol::FacilityPtr getUsingFacility(const protocol::GameInfos& infos,
                                                  protocol::GameConfig& config, int typeIndex);

    static std::pair<ShelfCropList, AllShelfStatu> getDispatchShelfCropsAndAllShelfStatu(
        protocol::GameInfos& infos, int expectPickWeight, int pickWeightPerShelf);
    // Takes candidates in turns over the shelves: forward for an even wish, backward for an odd one.
    static void dealUndispatchShelfCrops(int expectPickWeight, int pickWeightPerShelf,
                                         std::vector<ShelfCropList>& undispatchedList,
                                         ShelfCropList& dispatchShelfCrops);
    // New contents (or none: rebuild the slot records), carrying dispatch marks over slot by slot.
    static void refreshAllShelf(protocol::GameInfos& infos,
                                const std::vector<protocol::ShelfStatuPtr>* newShelfStatus);

    static void configShelfCrops(protocol::ShelfStatu& shelf, int shelfIndex);
    static void syncShelfCropDispatchInfo(protocol::ShelfStatu& shelf, const ShelfCropList& oldShelfCrops);
};

}  // namespace game
