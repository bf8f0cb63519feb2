/*
 * Sends requests to the service as a client would, then looks at the database behind it: a damaged
 * player row, replayed traces, the announced installer, the schema version and analytics rows. The
 * tests build on the login made in SetUp, whose token and player id they reuse. Requests go
 * through the fixture's helpers or straight to handle(), while inStore runs a lambda on the
 * storage itself. The cases are parameterised, so statements written here have to suit whichever
 * store a run picks.
 */
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

class StorageRules : public ServiceFixture {
  protected:
    // The base set-up may already have stopped the test, and then there must be no login.
    void SetUp() override {
        ServiceFixture::SetUp();
        if (!stopped()) login();
    }
};

TEST_P(StorageRules, ADamagedPlayerRecordIsReportedAndKept) {
    // Damaged from outside, as another program (or a bad disk) would: the version moves on too.
    inStore([this](Storage& s) {
        s.connection()
            .prepare("UPDATE players SET state = $1, version = version + 1 WHERE mid = $2")
            ->bind(1, std::string("{not json"))
            .bind(2, mid)
            .run();
    });
    EXPECT_EQ(refused(ApiType::gameInfo), 30);
    // The write matters most: treating the broken record as a new player would plant here and save
    // over the old text.
    EXPECT_EQ(refused(ApiType::fieldUpdate, params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}})),
              30);
    const std::string kept = inStore([this](Storage& s) {
        auto check = s.connection().prepare("SELECT state FROM players WHERE mid = $1");
        check->bind(1, mid);
        // A missing row gives an empty string, so the comparison below also fails if the record
        // was deleted.
        return check->step() ? check->columnText(0) : std::string();
    });
    EXPECT_EQ(kept, "{not json");
    EXPECT_FALSE(inStore([this](Storage& s) { return Audit::check(s, content()); }).empty());
}

TEST_P(StorageRules, AReplayedTraceIsRefusedEvenWhenTheFirstWasRefused) {
    ServiceRequest request;
    request.api = ApiType::fieldUpdate;
    request.params = params({{"field_index", 1}, {"crop_index", 0}, {"status", 1}});
    request.token = token;
    request.trace = "aqaaaa==";
    request.date = "Mon, 02 Mar 2026 02:00:00 GMT";
    EXPECT_EQ(service->handle(request).ret, 36);  // field 1 is still locked
    // Opens field 1, which removes the reason for the 36. From here the used trace is what stands
    // between the request and a planting.
    edit([](PlayerState& s) { s.field[1].build = {0, 0}; });
    EXPECT_EQ(service->handle(request).ret, 7) << "the same signed request, now it would succeed";
    EXPECT_EQ(state().field[1].status, 0);
    // Token, date and parameters stay the same, so the 1 shows that the trace id alone caused the
    // 7.
    request.trace = "bqaaaa==";
    EXPECT_EQ(service->handle(request).ret, 1);
}

TEST_P(StorageRules, TheReplayMemoryBelongsToTheSigner) {
    // login() replaces the fixture's token, so the first player's has to be copied before the
    // second logs in.
    const std::string first = token;
    login("code-2");
    const std::string second = token;
    const auto plant = [this](const std::string& who, const std::string& trace) {
        ServiceRequest request;
        request.api = ApiType::gameInfo;
        request.token = who;
        request.trace = trace;
        request.date = "Mon, 02 Mar 2026 02:00:00 GMT";
        return service->handle(request).ret;
    };
    EXPECT_EQ(plant(first, "aqaaaa=="), 1);
    EXPECT_EQ(plant(second, "aqaaaa=="), 1) << "another player picked the same trace id in the same second";
    EXPECT_EQ(plant(first, "aqaaaa=="), 7) << "the first player's replay";
    EXPECT_EQ(plant(second, "aqaaaa=="), 7);

    // Without a token the request itself is the signer: two players' logins never collide, a replay does.
    const auto logIn = [this](const std::string& code) {
        ServiceRequest request;
        request.api = ApiType::login;
        // The code is the one part that differs between these requests. Trace and date are equal,
        // so code-3 and code-4 are told apart by the body.
        request.params = params({{"uid", "device"}, {"code", code}});
        request.trace = "bqaaaa==";
        request.date = "Mon, 02 Mar 2026 02:00:00 GMT";
        return service->handle(request).ret;
    };
    EXPECT_EQ(logIn("code-3"), 1);
    EXPECT_EQ(logIn("code-4"), 1);
    EXPECT_EQ(logIn("code-3"), 7);
}

TEST_P(StorageRules, EveryProcessAnnouncesTheNewestInstallerInTheDatabase) {
    // Another GameService on the same store stands for a second process with its own version and
    // address.
    const auto serviceWith = [this](const char* version) {
        ServiceOptions options;
        options.clock = [this] { return now; };
        options.versionInfo = params({{"version", version}, {"download_url", ""}});
        auto other = std::make_unique<GameService>(*store, defaultContent(), options);
        other->setPublicBase(std::string("https://") + version + ".example");
        other->publishInstaller();
        return other;
    };
    const auto announced = [this](GameService& by) {
        ServiceRequest request;
        request.api = ApiType::checkUpgrade;
        request.token = token;
        return by.handle(request).data["info"];
    };
    const auto newer = serviceWith("1.2.0");
    // The older version is published last, so simply keeping the latest write would announce 1.1.9
    // and fail.
    const auto older = serviceWith("1.1.9");
    for (GameService* by : {newer.get(), older.get(), service.get()}) {
        EXPECT_EQ(announced(*by)["version"], "1.2.0");
        EXPECT_TRUE(
            announced(*by)["download_url"].get<std::string>().ends_with("/download/vegstall-1.2.0.apk"));
    }
    // The file name follows the newest version, the host follows the service that answers.
    EXPECT_EQ(announced(*older)["download_url"], "https://1.1.9.example/download/vegstall-1.2.0.apk")
        << "each process links its own address";
}

TEST_P(StorageRules, MigrationIsIdempotentAndRefusesANewerSchema) {
    store->migrate();
    // refused() hands back the answer's code, and 1 is success, so this is a normal read after the
    // second migration.
    EXPECT_EQ(refused(ApiType::gameInfo), 1) << "a second migration leaves the data as it was";
    inStore([](Storage& s) { s.connection().setSchemaVersion(99); });
    EXPECT_THROW(store->migrate(), DatabaseError);
}

TEST_P(StorageRules, AnalyticsReportsAreStoredOneRowPerEvent) {
    Json report = params(
        {{"t", 1}, {"pj", "41"}, {"e", Json::array({params({{"ac", "click"}}), params({{"ac", "show"}})})}});
    ok(ApiType::statisticsReport, report);
    const auto rows = inStore([](Storage& s) { return s.events(); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mid, mid);
    EXPECT_NE(rows[1].body.find("\"show\""), std::string::npos);
    // The second row must hold its own event and not a copy of the whole report.
    EXPECT_EQ(rows[1].body.find("\"click\""), std::string::npos);
    EXPECT_EQ(refused(ApiType::statisticsReport, params({{"t", 1}})), 3);
    // A list whose element is a number, not an object, is turned down like a report without a
    // list.
    EXPECT_EQ(refused(ApiType::statisticsReport, params({{"e", Json::array({1})}})), 3);
}

VEGSTALL_ON_EVERY_STORE(StorageRules);

}  // namespace
}  // namespace server::testing
