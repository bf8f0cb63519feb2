/*
 * Passes each market operation on to the wrapped server and brackets the two that add to the
 * warehouse, harvests and returned crops, with calls to the gauge. The gauge hears of an addition
 * before the request goes out, so even an answer delivered during the call finds it counted. On
 * the answer the gauge is updated first and the client's callback runs second, so that callback
 * already sees the new stock.
 */
#include "WatchedMarketServer.h"

namespace bot {

WatchedMarketServer::WatchedMarketServer(std::shared_ptr<game::MarketServer> inner,
                                         std::shared_ptr<WarehouseGauge> gauge, YieldOf yieldOf)
    : inner_(std::move(inner)), gauge_(std::move(gauge)), yieldOf_(std::move(yieldOf)) {}

void WatchedMarketServer::shelfPick(protocol::ShelfEventType event, int shelfId, int cropType,
                                    const std::string& uid, int position, PartCallback callback) {
    inner_->shelfPick(event, shelfId, cropType, uid, position, std::move(callback));
}

void WatchedMarketServer::shelfRefresh(PartCallback callback) {
    inner_->shelfRefresh(std::move(callback));
}

void WatchedMarketServer::rolePay(const std::vector<int>& crops, PartCallback callback) {
    inner_->rolePay(crops, std::move(callback));
}

void WatchedMarketServer::updateFieldStatu(int fieldIndex, protocol::PlantStatu statu, int cropIndex,
                                           PartCallback callback) {
    if (statu != protocol::PlantStatu::Harvest) {
        inner_->updateFieldStatu(fieldIndex, statu, cropIndex, std::move(callback));
        return;
    }
    // Reckoned once, before sending, and captured below, so the answer releases exactly what was
    // reserved even if the field's state changes meanwhile. Without a yield function the size is
    // unknown, and the gauge lets nothing fit until the answer comes.
    const std::optional<int> jin = yieldOf_ ? yieldOf_(fieldIndex, cropIndex) : std::nullopt;
    gauge_->additionSent(jin);
    // The callback holds its own share of the gauge instead of this object, so it can run after
    // the wrapper is gone. Null data counts as refused, and is tested before the data is moved on.
    inner_->updateFieldStatu(fieldIndex, statu, cropIndex,
                             [gauge = gauge_, jin, callback](protocol::GamePartInfoPtr data, int code) {
                                 gauge->additionAnswered(jin, data != nullptr, true);
                                 if (callback) callback(std::move(data), code);
                             });
}

void WatchedMarketServer::plantField(int fieldIndex, int cropIndex, PartCallback callback) {
    inner_->plantField(fieldIndex, cropIndex, std::move(callback));
}

void WatchedMarketServer::oneKeyPlant(const std::vector<int>& fieldIndexes, int cropIndex,
                                      PartCallback callback) {
    inner_->oneKeyPlant(fieldIndexes, cropIndex, std::move(callback));
}

void WatchedMarketServer::warehouseAdd(int crop, int weight, AutoSellCallback callback) {
    gauge_->additionSent(weight);
    // The final false marks this as no harvest: a refusal neither raises the refused harvest count
    // nor asks for a new look.
    inner_->warehouseAdd(crop, weight,
                         [gauge = gauge_, weight, callback](std::shared_ptr<protocol::AutoSellModel> data) {
                             gauge->additionAnswered(weight, data != nullptr, false);
                             if (callback) callback(std::move(data));
                         });
}

void WatchedMarketServer::countAdd(protocol::CountType type, int count) {
    inner_->countAdd(type, count);
}

void WatchedMarketServer::fetchDrawSlogan(SloganCallback callback) {
    inner_->fetchDrawSlogan(std::move(callback));
}

}  // namespace bot
