/*
 * Turns the market's operations into requests for the network queue and their answers into the
 * market's simpler callbacks. An operation builds its request with an answer handler and passes it
 * to queue, which hands it to the network manager or fails it on the spot. Most answers become a
 * record with code 1, or null with an error code. Payments also share a gate that lets one through
 * at a time, and slogan fetches remember the time of the last answer.
 */
#include "game/market/NetworkMarketServer.h"

#include "engine/core/Log.h"
#include "game/data/GameUtil.h"
#include "game/data/StoreKeys.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"

namespace game {

namespace {

// The market's one way to the wire: its request models go into the request queue. A request that
// cannot be queued (no request layer) is answered at once with the failure, so every caller hears back.
template <class T>
void queue(const char* operation, std::shared_ptr<GameApiModel<T>> model) {
    // Without a manager the callback runs before this function returns, so callers must have their
    // own state ready before they send.
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) {
        engine::logError(std::string("market: ") + operation + " not sent, no request layer");
        model->onResponseData(std::nullopt, NetError::transportFailure(0, "no request layer"));
        return;
    }
    manager->addRequest(std::move(model));
}

// A response that comes with an error counts as a failure. When neither is there, the callback
// gets null and code 0.
ApiCallback<protocol::GamePartInfo> partAnswer(MarketServer::PartCallback callback) {
    return [callback](std::optional<NetResponseData<protocol::GamePartInfo>> response,
                      std::optional<NetError> error) {
        if (!callback) return;
        if (response && !error)
            callback(std::make_shared<protocol::GamePartInfo>(std::move(response->data)), 1);
        else
            callback(nullptr, error ? error->code : 0);
    };
}

}  // namespace

void NetworkMarketServer::shelfPick(protocol::ShelfEventType event, int shelfId, int cropType,
                                    const std::string& uid, int position, PartCallback callback) {
    queue("shelfUpdate", GameRequests::shelfUpdate(event, shelfId, cropType, uid, position,
                                                   partAnswer(std::move(callback))));
}

void NetworkMarketServer::shelfRefresh(PartCallback callback) {
    queue("shelfUpdate", GameRequests::shelfRefresh(partAnswer(std::move(callback))));
}

void NetworkMarketServer::rolePay(const std::vector<int>& crops, PartCallback callback) {
    // One payment in flight at a time; every request is answered once, so the gate always reopens.
    if (!NetworkExtension::canPay) return;
    // The gate must close before the request is queued: if the request fails at once, the answer
    // reopens the gate inside queue, and closing it afterwards would leave it shut for good.
    NetworkExtension::canPay = false;
    queue("collectMoney", GameRequests::collectMoney(crops, [callback](auto response, auto error) {
              // The destructor reopens the gate on each way out, the early return for an empty
              // callback included. It runs after the callback, so a payment started from inside
              // that callback is still dropped.
              struct Reopen {
                  ~Reopen() { NetworkExtension::canPay = true; }
              } reopen;
              if (!callback) return;
              if (response && !error)
                  callback(std::make_shared<protocol::GamePartInfo>(std::move(response->data)), 1);
              else
                  callback(nullptr, error ? error->code : 0);
          }));
}

void NetworkMarketServer::updateFieldStatu(int fieldIndex, protocol::PlantStatu statu, int cropIndex,
                                           PartCallback callback) {
    queue("fieldUpdate",
          GameRequests::fieldUpdate(fieldIndex, cropIndex, statu, partAnswer(std::move(callback))));
}

// Planting is the same request as a status change, with the status fixed to Growing.
void NetworkMarketServer::plantField(int fieldIndex, int cropIndex, PartCallback callback) {
    queue("fieldUpdate", GameRequests::fieldUpdate(fieldIndex, cropIndex, protocol::PlantStatu::Growing,
                                                   partAnswer(std::move(callback))));
}

void NetworkMarketServer::oneKeyPlant(const std::vector<int>& fieldIndexes, int cropIndex,
                                      PartCallback callback) {
    queue("oneKeyPlant", GameRequests::oneKeyPlant(fieldIndexes, cropIndex, partAnswer(std::move(callback))));
}

void NetworkMarketServer::warehouseAdd(int crop, int weight, AutoSellCallback callback) {
    queue("warehouseAdd", GameRequests::warehouseAdd(crop, weight, [callback](auto response, auto error) {
              if (!callback) return;
              // The error code is not passed on here; a null model is the only sign of failure.
              callback(response && !error
                           ? std::make_shared<protocol::AutoSellModel>(std::move(response->data))
                           : nullptr);
          }));
}

void NetworkMarketServer::countAdd(protocol::CountType type, int count) {
    // No callback of the market is involved: the empty braces stand where one would go, and the
    // network extension supplies the handler.
    queue("countAdd", GameRequests::countAdd(type, count, NetworkExtension::countAddAnswer(type, {})));
}

void NetworkMarketServer::fetchDrawSlogan(SloganCallback callback) {
    // The time saved from an earlier answer goes out with the request, or 0 when none is stored.
    const auto time = GameUtil::getPrefsValue<std::int64_t>(StoreKeys::lastFetchSloganTime, 0);
    queue("drawSlogan", GameRequests::drawSlogan(time, [callback](auto response, auto error) {
              if (error || !response) {
                  if (callback) callback(std::nullopt);
                  return;
              }
              // A time of 0 or less leaves the stored one as it was. Saving comes before the
              // callback and happens even when there is none.
              if (response->data.time > 0)
                  GameUtil::savePrefsValue<std::int64_t>(StoreKeys::lastFetchSloganTime, response->data.time);
              if (callback) callback(response->data.items);
          }));
}

}  // namespace game
