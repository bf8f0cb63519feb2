#include "game/market/MarketServer.h"

#include "engine/core/Log.h"

namespace game {

namespace {

// Failure code of an operation that could not be sent at all.
constexpr int kNotSent = -1;

class UnconnectedMarketServer final : public MarketServer {
  public:
    void shelfPick(protocol::ShelfEventType, int, int, const std::string&, int,
                   PartCallback callback) override {
        fail("shelfUpdate", callback);
    }
    void shelfRefresh(PartCallback callback) override { fail("shelfUpdate", callback); }
    void rolePay(const std::vector<int>&, PartCallback callback) override { fail("collectMoney", callback); }
    void updateFieldStatu(int, protocol::PlantStatu, int, PartCallback callback) override {
        fail("fieldUpdate", callback);
    }
    void plantField(int, int, PartCallback callback) override { fail("fieldUpdate", callback); }
    void oneKeyPlant(const std::vector<int>&, int, PartCallback callback) override {
        fail("oneKeyPlant", callback);
    }
    void warehouseAdd(int, int, AutoSellCallback callback) override {
        engine::logError("market: warehouseAdd not sent, no server connection");
        if (callback) callback(nullptr);
    }
    void countAdd(protocol::CountType, int) override {
        engine::logError("market: countAdd not sent, no server connection");
    }
    void fetchDrawSlogan(SloganCallback callback) override {
        engine::logError("market: drawSlogan not sent, no server connection");
        if (callback) callback(std::nullopt);
    }

  private:
    static void fail(const char* operation, const PartCallback& callback) {
        engine::logError(std::string("market: ") + operation + " not sent, no server connection");
        if (callback) callback(nullptr, kNotSent);
    }
};

std::shared_ptr<MarketServer>& installed() {
    static std::shared_ptr<MarketServer> server;
    return server;
}

}  // namespace

MarketServer& MarketServer::current() {
    std::shared_ptr<MarketServer>& server = installed();
    if (!server) server = std::make_shared<UnconnectedMarketServer>();
    return *server;
}

void MarketServer::install(std::shared_ptr<MarketServer> server) {
    installed() = std::move(server);
}

}  // namespace game
