#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class StorageRules : public ServiceFixture {
  protected:
    void SetUp() override { login(); }
};

TEST_F(StorageRules, ADamagedPlayerRecordIsReportedAndKept) {
    Statement damage(db, "UPDATE players SET state = ? WHERE mid = ?");
    damage.bind(1, std::string("{not json")).bind(2, mid).run();
    EXPECT_EQ(refused(ApiType::gameInfo), 30);
    EXPECT_EQ(refused(ApiType::fieldUpdate, params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}})),
              30);
    Statement check(db, "SELECT state FROM players WHERE mid = ?");
    check.bind(1, mid);
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), "{not json");
    EXPECT_FALSE(Audit::check(storage, content()).empty());
}

TEST_F(StorageRules, AReplayedTraceIsRefusedEvenWhenTheFirstWasRefused) {
    ServiceRequest request;
    request.api = ApiType::fieldUpdate;
    request.params = params({{"field_index", 1}, {"crop_index", 0}, {"status", 1}});
    request.token = token;
    request.trace = "aqaaaa==";
    request.date = "Mon, 02 Mar 2026 02:00:00 GMT";
    EXPECT_EQ(service->handle(request).ret, 36);  // field 1 is still locked
    edit([](PlayerState& s) { s.field[1].build = {0, 0}; });
    EXPECT_EQ(service->handle(request).ret, 7) << "the same signed request, now it would succeed";
    EXPECT_EQ(state().field[1].status, 0);
    request.trace = "bqaaaa==";
    EXPECT_EQ(service->handle(request).ret, 1);
}

TEST_F(StorageRules, MigrationIsIdempotentAndRefusesANewerSchema) {
    storage.migrate();
    db.exec("PRAGMA user_version=99");
    EXPECT_THROW(storage.migrate(), DatabaseError);
}

TEST_F(StorageRules, AnalyticsReportsAreStoredOneRowPerEvent) {
    Json report = params(
        {{"t", 1}, {"pj", "41"}, {"e", Json::array({params({{"ac", "click"}}), params({{"ac", "show"}})})}});
    ok(ApiType::statisticsReport, report);
    const auto rows = storage.events();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mid, mid);
    EXPECT_NE(rows[1].body.find("\"show\""), std::string::npos);
    EXPECT_EQ(rows[1].body.find("\"click\""), std::string::npos);
    EXPECT_EQ(refused(ApiType::statisticsReport, params({{"t", 1}})), 3);
    EXPECT_EQ(refused(ApiType::statisticsReport, params({{"e", Json::array({1})}})), 3);
}

}  // namespace
}  // namespace server::testing
