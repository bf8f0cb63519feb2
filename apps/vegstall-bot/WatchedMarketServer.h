#pragma once
// The market's server operations as the client sends them, with the warehouse gauge told of every
// harvest and every returned crop and of their answers, whoever in the client sent them.
#include <functional>
#include <memory>
#include <optional>

#include "WarehouseGauge.h"
#include "game/market/MarketServer.h"

namespace bot {

class WatchedMarketServer final : public game::MarketServer {
  public:
    // Jin a harvest of the field would store; none when unknown.
    using YieldOf = std::function<std::optional<int>(int fieldIndex, int cropIndex)>;

    WatchedMarketServer(std::shared_ptr<game::MarketServer> inner, std::shared_ptr<WarehouseGauge> gauge,
                        YieldOf yieldOf);

    void shelfPick(protocol::ShelfEventType event, int shelfId, int cropType, const std::string& uid,
                   int position, PartCallback callback) override;
    void shelfRefresh(PartCallback callback) override;
    void rolePay(const std::vector<int>& crops, PartCallback callback) override;
    void updateFieldStatu(int fieldIndex, protocol::PlantStatu statu, int cropIndex,
                          PartCallback callback) override;
    void plantField(int fieldIndex, int cropIndex, PartCallback callback) override;
    void oneKeyPlant(const std::vector<int>& fieldIndexes, int cropIndex, PartCallback callback) override;
    void warehouseAdd(int crop, int weight, AutoSellCallback callback) override;
    void countAdd(protocol::CountType type, int count) override;
    void fetchDrawSlogan(SloganCallback callback) override;

  private:
    std::shared_ptr<game::MarketServer> inner_;
    std::shared_ptr<WarehouseGauge> gauge_;
    YieldOf yieldOf_;
};

}  // namespace bot
