#pragma once
// The server operations the market sends. Every answer reaches its callback once, on the main loop:
// data, or none with the error's code. The request layer shows failures to the player itself.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records/AutoSellModel.h"
#include "protocol/records/CountType.h"
#include "protocol/records/DrawSloganItem.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/PlantStatu.h"
#include "protocol/records/ShelfEventType.h"

namespace game {

class MarketServer {
  public:
    using PartCallback = std::function<void(protocol::GamePartInfoPtr data, int errorCode)>;
    using AutoSellCallback = std::function<void(std::shared_ptr<protocol::AutoSellModel> data)>;
    using SloganCallback = std::function<void(std::optional<std::vector<protocol::DrawSloganItem>> items)>;

    virtual ~MarketServer() = default;

    // shelfUpdate for a pick or a steal of one slot.
    virtual void shelfPick(protocol::ShelfEventType event, int shelfId, int cropType, const std::string& uid,
                           int position, PartCallback callback) = 0;
    // shelfUpdate with the refresh event only (a shelf was just unlocked).
    virtual void shelfRefresh(PartCallback callback) = 0;
    // collectMoney; one payment in flight at a time: a call made meanwhile is dropped without callback.
    virtual void rolePay(const std::vector<int>& crops, PartCallback callback) = 0;
    // fieldUpdate with a new status; success answers with code 1.
    virtual void updateFieldStatu(int fieldIndex, protocol::PlantStatu statu, int cropIndex,
                                  PartCallback callback) = 0;
    // fieldUpdate with status Growing (planting one field), and oneKeyPlant for a list of fields.
    virtual void plantField(int fieldIndex, int cropIndex, PartCallback callback) = 0;
    virtual void oneKeyPlant(const std::vector<int>& fieldIndexes, int cropIndex, PartCallback callback) = 0;
    // warehouseAdd: a tapped thief gives one unit back.
    virtual void warehouseAdd(int crop, int weight, AutoSellCallback callback) = 0;
    // countAdd without a callback; its answer handling belongs to the request layer.
    virtual void countAdd(protocol::CountType type, int count) = 0;
    virtual void fetchDrawSlogan(SloganCallback callback) = 0;

    // The operations the running market uses: the request layer unless a test installed its own.
    static MarketServer& current();
    static void install(std::shared_ptr<MarketServer> server);
};

}  // namespace game
