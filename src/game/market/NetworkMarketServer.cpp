#include "game/market/NetworkMarketServer.h"

#include "engine/core/Log.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkExtension.h"
#include "game/net/NetworkManager.h"

namespace game {

namespace {

// Failure code of an operation that could not be sent at all.
constexpr int kNotSent = -1;

ApiCallback<protocol::GamePartInfo> partAnswer(MarketServer::PartCallback callback) {
    return [callback](std::optional<NetResponseData<protocol::GamePartInfo>> response,
                      std::optional<NetError> error) {
        if (!callback) return;
        if (response && !error)
            callback(std::make_shared<protocol::GamePartInfo>(std::move(response->data)), 1);
        else
            callback(nullptr, error ? error->code : kNotSent);
    };
}

template <class T>
void queue(const char* operation, std::shared_ptr<GameApiModel<T>> model,
           const std::function<void()>& notSent) {
    NetworkManager* manager = NetworkManager::Instance();
    if (!manager) {
        engine::logError(std::string("market: ") + operation + " not sent, no request layer");
        if (notSent) notSent();
        return;
    }
    manager->addRequest(std::move(model));
}

}  // namespace

void NetworkMarketServer::shelfPick(protocol::ShelfEventType event, int shelfId, int cropType,
                                    const std::string& uid, int position, PartCallback callback) {
    queue("shelfUpdate",
          GameRequests::shelfUpdate(event, shelfId, cropType, uid, position, partAnswer(callback)),
          [callback] {
              if (callback) callback(nullptr, kNotSent);
          });
}

void NetworkMarketServer::shelfRefresh(PartCallback callback) {
    queue("shelfUpdate", GameRequests::shelfRefresh(partAnswer(callback)), [callback] {
        if (callback) callback(nullptr, kNotSent);
    });
}

void NetworkMarketServer::rolePay(const std::vector<int>& crops, PartCallback callback) {
    NetworkExtension::rolePay(nullptr, crops, [callback](std::optional<protocol::GamePartInfo> data) {
        if (!callback) return;
        if (data)
            callback(std::make_shared<protocol::GamePartInfo>(std::move(*data)), 1);
        else
            callback(nullptr, kNotSent);
    });
}

void NetworkMarketServer::updateFieldStatu(int fieldIndex, protocol::PlantStatu statu, int cropIndex,
                                           PartCallback callback) {
    std::function<void(std::optional<protocol::GamePartInfo>, int)> answer;
    if (callback)
        answer = [callback](std::optional<protocol::GamePartInfo> data, int code) {
            callback(data ? std::make_shared<protocol::GamePartInfo>(std::move(*data)) : nullptr, code);
        };
    NetworkExtension::updateFieldStatu(nullptr, fieldIndex, statu, cropIndex, std::move(answer));
}

void NetworkMarketServer::plantField(int fieldIndex, int cropIndex, PartCallback callback) {
    queue(
        "fieldUpdate",
        GameRequests::fieldUpdate(fieldIndex, cropIndex, protocol::PlantStatu::Growing, partAnswer(callback)),
        [callback] {
            if (callback) callback(nullptr, kNotSent);
        });
}

void NetworkMarketServer::oneKeyPlant(const std::vector<int>& fieldIndexes, int cropIndex,
                                      PartCallback callback) {
    queue("oneKeyPlant", GameRequests::oneKeyPlant(fieldIndexes, cropIndex, partAnswer(callback)),
          [callback] {
              if (callback) callback(nullptr, kNotSent);
          });
}

void NetworkMarketServer::warehouseAdd(int crop, int weight, AutoSellCallback callback) {
    auto answer = [callback](std::optional<NetResponseData<protocol::AutoSellModel>> response,
                             std::optional<NetError> error) {
        if (!callback) return;
        callback(response && !error ? std::make_shared<protocol::AutoSellModel>(std::move(response->data))
                                    : nullptr);
    };
    queue("warehouseAdd", GameRequests::warehouseAdd(crop, weight, answer), [callback] {
        if (callback) callback(nullptr);
    });
}

void NetworkMarketServer::countAdd(protocol::CountType type, int count) {
    NetworkExtension::countAdd(nullptr, type, count, {});
}

void NetworkMarketServer::fetchDrawSlogan(SloganCallback callback) {
    NetworkExtension::fetchDrawSlogan(nullptr, std::move(callback));
}

}  // namespace game
