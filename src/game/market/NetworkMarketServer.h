/*
 * Declares the market server that sends its operations as network requests and reports back
 * through callbacks. It has no fields of its own, so replacing the object loses nothing: the
 * payment gate and the last slogan time live in shared state outside it, and a second instance
 * would obey the same gate.
 */
#pragma once
// The market's server operations over the game's request layer.
#include "game/market/MarketServer.h"

namespace game {

class NetworkMarketServer final : public MarketServer {
  public:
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
};

}  // namespace game
