#pragma once
// A scripted stand-in for the market's server operations: every call is recorded and waits until the
// test answers it (or a rule installed by the test answers it on the next pump).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/market/MarketServer.h"
#include "protocol/Json.h"

namespace markettest {

struct ServerCall {
    std::string op;  // shelfPick, shelfRefresh, rolePay, updateFieldStatu, plantField, oneKeyPlant,
                     // warehouseAdd, countAdd, fetchDrawSlogan
    protocol::Json params;
    game::MarketServer::PartCallback part;
    game::MarketServer::AutoSellCallback autoSell;
    game::MarketServer::SloganCallback slogan;
    bool answered = false;
};

class FakeMarketServer : public game::MarketServer {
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

    // Calls of one operation, oldest first (answered ones included).
    std::vector<ServerCall*> calls(const std::string& op);
    std::size_t count(const std::string& op) { return calls(op).size(); }
    // The oldest unanswered call of op, or null.
    ServerCall* pending(const std::string& op);
    // Answers the oldest unanswered call of op; false when there is none.
    bool answer(const std::string& op, protocol::GamePartInfoPtr data, int code = 1);
    bool fail(const std::string& op, int code);
    bool answerAutoSell(std::shared_ptr<protocol::AutoSellModel> data);
    bool answerSlogan(std::optional<std::vector<protocol::DrawSloganItem>> items);

    // When set, pump() hands every unanswered call to it; it answers (or not) through the call itself.
    std::function<void(ServerCall&)> rules;
    void pump();

    bool payInFlight = false;

  private:
    ServerCall& record(std::string op, protocol::Json params);
    std::deque<ServerCall> log;
};

}  // namespace markettest
