/*
 * Keeps market requests in one log and lets a test decide when and how they are answered. An
 * operation packs its arguments into JSON and parks the caller's callback on the new entry, so
 * nothing is reported back during the call itself. Later a test answers the oldest open entry by
 * name, or pump() passes the open entries to the rules function. An entry is marked answered
 * before its callback runs, so a callback that sends the same operation again gets a fresh entry.
 */
#include "FakeMarketServer.h"

namespace markettest {

// The reference points into a deque, where push_back leaves existing elements in place, so callers
// can attach their callback to the entry afterwards.
ServerCall& FakeMarketServer::record(std::string op, protocol::Json params) {
    log.push_back(ServerCall{std::move(op), std::move(params), {}, {}, {}, false});
    return log.back();
}

void FakeMarketServer::shelfPick(protocol::ShelfEventType event, int shelfId, int cropType,
                                 const std::string& uid, int position, PartCallback callback) {
    protocol::Json p = protocol::Json::object();
    p["event"] = static_cast<int>(event);
    p["shelf_id"] = shelfId;
    p["crop_type"] = cropType;
    p["uid"] = uid;
    p["position"] = position;
    record("shelfPick", std::move(p)).part = std::move(callback);
}

void FakeMarketServer::shelfRefresh(PartCallback callback) {
    protocol::Json p = protocol::Json::object();
    p["event"] = 2;
    record("shelfRefresh", std::move(p)).part = std::move(callback);
}

// The flag is cleared before the caller's callback runs, so that callback may start the next
// payment. A rule that handles rolePay has to invoke part, or the flag stays set and later
// payments are dropped.
void FakeMarketServer::rolePay(const std::vector<int>& crops, PartCallback callback) {
    // One payment in flight: a second call is dropped without an answer.
    if (payInFlight) return;
    payInFlight = true;
    protocol::Json p = protocol::Json::object();
    p["crops"] = crops;
    record("rolePay", std::move(p)).part = [this, callback](protocol::GamePartInfoPtr data, int code) {
        payInFlight = false;
        if (callback) callback(std::move(data), code);
    };
}

void FakeMarketServer::updateFieldStatu(int fieldIndex, protocol::PlantStatu statu, int cropIndex,
                                        PartCallback callback) {
    protocol::Json p = protocol::Json::object();
    p["field_index"] = fieldIndex;
    p["crop_index"] = cropIndex;
    p["status"] = static_cast<int>(statu);
    record("updateFieldStatu", std::move(p)).part = std::move(callback);
}

void FakeMarketServer::plantField(int fieldIndex, int cropIndex, PartCallback callback) {
    protocol::Json p = protocol::Json::object();
    p["field_index"] = fieldIndex;
    p["crop_index"] = cropIndex;
    p["status"] = 1;
    record("plantField", std::move(p)).part = std::move(callback);
}

void FakeMarketServer::oneKeyPlant(const std::vector<int>& fieldIndexes, int cropIndex,
                                   PartCallback callback) {
    protocol::Json p = protocol::Json::object();
    p["field_indexes"] = fieldIndexes;
    p["crop_index"] = cropIndex;
    record("oneKeyPlant", std::move(p)).part = std::move(callback);
}

void FakeMarketServer::warehouseAdd(int crop, int weight, AutoSellCallback callback) {
    protocol::Json p = protocol::Json::object();
    p["crop"] = crop;
    p["weight"] = weight;
    record("warehouseAdd", std::move(p)).autoSell = std::move(callback);
}

// There is no callback to wait for, so the entry is closed at once: pending() and pump() skip it,
// while calls() still lists it.
void FakeMarketServer::countAdd(protocol::CountType type, int count) {
    protocol::Json p = protocol::Json::object();
    p["event"] = static_cast<int>(type);
    p["inc"] = count;
    record("countAdd", std::move(p)).answered = true;
}

void FakeMarketServer::fetchDrawSlogan(SloganCallback callback) {
    record("fetchDrawSlogan", protocol::Json::object()).slogan = std::move(callback);
}

// The pointers lead into the log and go stale once pump() trims their entries.
std::vector<ServerCall*> FakeMarketServer::calls(const std::string& op) {
    std::vector<ServerCall*> out;
    for (ServerCall& c : log)
        if (c.op == op) out.push_back(&c);
    return out;
}

ServerCall* FakeMarketServer::pending(const std::string& op) {
    for (ServerCall& c : log)
        if (c.op == op && !c.answered) return &c;
    return nullptr;
}

bool FakeMarketServer::answer(const std::string& op, protocol::GamePartInfoPtr data, int code) {
    ServerCall* c = pending(op);
    if (!c) return false;
    c->answered = true;
    auto callback = c->part;
    // Data forces code 1: answer(op, data, 7) reports 1, while answer(op, nullptr, 7) reports 7.
    const int result = data ? 1 : code;
    if (callback) callback(std::move(data), result);
    return true;
}

bool FakeMarketServer::fail(const std::string& op, int code) {
    ServerCall* c = pending(op);
    if (!c) return false;
    c->answered = true;
    auto callback = c->part;
    if (callback) callback(nullptr, code);
    return true;
}

bool FakeMarketServer::answerAutoSell(std::shared_ptr<protocol::AutoSellModel> data) {
    ServerCall* c = pending("warehouseAdd");
    if (!c) return false;
    c->answered = true;
    auto callback = c->autoSell;
    if (callback) callback(std::move(data));
    return true;
}

bool FakeMarketServer::answerSlogan(std::optional<std::vector<protocol::DrawSloganItem>> items) {
    ServerCall* c = pending("fetchDrawSlogan");
    if (!c) return false;
    c->answered = true;
    auto callback = c->slogan;
    if (callback) callback(std::move(items));
    return true;
}

// Trimming starts above 4000 entries and stops at the first open one: with 4003 answered entries
// the three oldest go, but an open entry at the front holds back the rest.
void FakeMarketServer::pump() {
    if (!rules) return;
    // Answers may send new calls; those wait for the next pump, as a real answer arrives a frame later.
    std::vector<ServerCall*> open;
    for (ServerCall& c : log)
        if (!c.answered) open.push_back(&c);
    for (ServerCall* c : open) {
        // Set before the rule runs, so a rule that wants to leave the call open must set answered
        // back to false; the next pump then offers it again.
        c->answered = true;
        rules(*c);
    }
    while (log.size() > 4000 && log.front().answered) log.pop_front();
}

}  // namespace markettest
