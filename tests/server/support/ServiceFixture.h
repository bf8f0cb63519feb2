#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "protocol/Json.h"
#include "protocol/wire/AdNetworkCallback.h"
#include "protocol/wire/ErrorCode.h"
#include "server/game/Audit.h"
#include "server/game/Content.h"
#include "server/game/GameService.h"
#include "server/storage/Store.h"
#include "server/support/TestStores.h"

namespace server::testing {

using protocol::ApiType;
using protocol::ErrorCode;
using protocol::Json;

// A parameter object with its members in the given order.
inline Json params(std::initializer_list<std::pair<const char*, Json>> members) {
    Json j = Json::object();
    for (const auto& [name, value] : members) j[name] = value;
    return j;
}

inline const Content& defaultContent() {
    static const Content content =
        Content::load(std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json");
    return content;
}

// The rules on a fresh database of each store (an in-memory SQLite one, a schema of the test PostgreSQL
// cluster) with a hand-driven clock (starting at 2026-03-02 10:00 in UTC+8). Every suite built on it runs
// once per store: TEST_P, and VEGSTALL_ON_EVERY_STORE(Suite) after it.
class ServiceFixture : public ::testing::TestWithParam<StoreKind> {
  protected:
    static constexpr std::int64_t kStart = 1772416800000;  // 2026-03-02 02:00 UTC
    static constexpr const char* kAdNetworkKey = "ADNETWORKKEY0123456789ABCDEFGHIJ";
    static constexpr const char* kDevToken = "0123456789abcdef0123456789abcdef-12345";

    explicit ServiceFixture(ServiceOptions base = {}) {
        base.clock = [this] { return now; };
        base.utcOffsetMinutes = 480;
        if (base.devToken.empty()) base.devToken = kDevToken;
        if (base.adNetworkKey.empty()) base.adNetworkKey = kAdNetworkKey;
        store = database.open();
        store->migrate();
        service = std::make_unique<GameService>(*store, defaultContent(), base);
    }

    // Suites that set up more call this first and stop when the store is not there.
    void SetUp() override { VEGSTALL_REQUIRE_DATABASE(database); }
    // True when SetUp() stopped the test; a suite's own SetUp returns at once then.
    bool stopped() const { return IsSkipped() || HasFatalFailure(); }

    // Runs `work` on the store in one transaction and returns what it returns.
    template <class F>
    auto inStore(F&& work) {
        using Result = decltype(work(std::declval<Storage&>()));
        if constexpr (std::is_void_v<Result>) {
            store->transact([&](Storage& s) { work(s); });
        } else {
            std::optional<Result> result;
            store->transact([&](Storage& s) { result = work(s); });
            return std::move(*result);
        }
    }

    const Content& content() const { return defaultContent(); }

    protocol::NetResponseData call(ApiType api, Json params, const std::string& token) {
        ServiceRequest request;
        request.api = api;
        request.params = params.is_null() ? Json::object() : std::move(params);
        request.token = token;
        return service->handle(request);
    }

    Json ok(ApiType api, Json params = Json::object(), const std::string* token = nullptr) {
        const auto response = call(api, std::move(params), token ? *token : this->token);
        EXPECT_EQ(response.ret, 1) << response.msg;
        return response.data;
    }

    int refused(ApiType api, Json params = Json::object()) { return call(api, std::move(params), token).ret; }

    // Logs in a fresh player and keeps its token and id for the helpers.
    std::string login(const std::string& code = "code-1") {
        Json params = Json::object();
        params["uid"] = "device";
        params["code"] = code;
        const auto response = call(ApiType::login, params, "");
        EXPECT_EQ(response.ret, 1) << response.msg;
        token = response.data["token"].get<std::string>();
        mid = response.data["mid"].get<std::int64_t>();
        return token;
    }

    PlayerState state() {
        return inStore([this](Storage& s) { return s.loadPlayer(mid); });
    }

    // The ad network reports a play it verified (for the current player unless told); its HTTP status.
    int adNetworkVerifies(const std::string& transId, int event, std::int64_t forMid = 0,
                          const std::string& key = kAdNetworkKey) {
        protocol::AdNetworkCallback report;
        report.transId = transId;
        report.userId = forMid ? forMid : mid;
        report.event = event;
        report.unitId = "948000001";
        report.time = now;
        const std::string body = report.body();
        return service->adNetworkReport(body, protocol::signAdNetworkCallback(key, body)).status;
    }

    // Changes the stored player as a scenario needs; balances go through the ledger so the books hold.
    template <class F>
    void edit(F&& change) {
        inStore([&](Storage& storage) {
            PlayerState s = storage.loadPlayer(mid);
            PlayerState before = s;
            change(s);
            for (auto currency :
                 {Currency::money, Currency::redPacket, Currency::yuanbao, Currency::invite}) {
                const Cents delta = balanceOf(s, currency) - balanceOf(before, currency);
                if (delta != 0)
                    storage.addLedger(mid, std::string(currencyName(currency)), delta, "test", now);
            }
            storage.savePlayer(s);
        });
    }

    Json plant(int field, int crop) {
        return ok(ApiType::fieldUpdate,
                  params({{"field_index", field}, {"crop_index", crop}, {"status", 1}}));
    }
    int setField(int field, int crop, int status) {
        return refused(ApiType::fieldUpdate,
                       params({{"field_index", field}, {"crop_index", crop}, {"status", status}}));
    }
    void advanceMinutes(double minutes) { now += static_cast<std::int64_t>(minutes * 60000); }

    // Plants tomatoes on field 0 and harvests them once the growing time has passed.
    void growAndHarvest(int field = 0, int crop = 0) {
        plant(field, crop);
        advanceMinutes(content().crops()[static_cast<std::size_t>(crop)].ripeMinutes + 0.1);
        EXPECT_EQ(setField(field, crop, 0), 1);
    }

    void expectBooksHold() {
        const auto faults = inStore([this](Storage& s) { return Audit::check(s, content()); });
        for (const auto& fault : faults) ADD_FAILURE() << fault;
    }

    std::int64_t now = kStart;
    TestDatabase database{GetParam()};
    std::unique_ptr<Store> store;
    std::unique_ptr<GameService> service;
    std::string token;
    std::int64_t mid = 0;
};

}  // namespace server::testing
