/*
 * Starts a live HTTPS server for each store kind and talks to it as a signed client, then checks
 * the data folder that holds the server's keys and settings. The Https tests on one store share a
 * server, so players and their money outlive a test; each test logs in with a code of its own to
 * keep its player apart. login() has to come before the game calls, because it puts the session
 * token on the client. The DataFolderSetup tests need no server and work on temporary folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <map>

#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/Record.h"
#include "protocol/records/UserModel.h"
#include "protocol/wire/AdNetworkCallback.h"
#include "protocol/wire/RequestSigning.h"
#include "server/support/LiveServer.h"
#include "server/support/ServiceFixture.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;

// One server per store for the whole suite: starting one costs a certificate and a TLS handshake per
// client.
class Https : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Member order matters: the server is built last, from the folder path and the database
    // option, and is destroyed first, while both still exist. When the database is not available,
    // server stays null, and whoever uses it has to check.
    struct SuiteServer {
        explicit SuiteServer(StoreKind kind) : database(kind) {
            if (database.available())
                server = std::make_unique<LiveServer>(dir.path(), nullptr, database.databaseOption());
        }
        TempDir dir;
        TestDatabase database;
        std::unique_ptr<LiveServer> server;
    };
    // Builds the server on the first request for a store and hands out the same one afterwards. An
    // entry whose database was unavailable is kept too, so the attempt is not repeated for the
    // next test.
    static SuiteServer& suiteServer(StoreKind kind) {
        auto& slot = servers_[kind];
        if (!slot) slot = std::make_unique<SuiteServer>(kind);
        return *slot;
    }
    // Stops the servers when the suite ends rather than during static destruction, when other
    // globals may already be gone. Clearing the map also means a later request would build a new
    // server.
    static void TearDownTestSuite() { servers_.clear(); }

    // GoogleTest constructs the fixture before SetUp() runs, so this must work even without a
    // server. Port 1 and empty strings are placeholders that let the client be constructed;
    // without the null checks a missing database would crash here.
    Https()
        : suite_(suiteServer(GetParam())),
          server_(suite_.server.get()),
          client(server_ ? server_->port() : 1, server_ ? server_->folder().certFile() : "",
                 server_ ? server_->folder().settings().signKey : "") {}
    void SetUp() override { VEGSTALL_REQUIRE_DATABASE(suite_.database); }

    // A failed ASSERT leaves only this helper, not the test that called it. The caller would then
    // carry on with whatever token the client held before.
    void login(const std::string& code) {
        const auto reply = client.call(ApiType::login, params({{"uid", "d"}, {"code", code}}));
        ASSERT_EQ(reply.envelope.ret, 1) << reply.body;
        client.token = reply.envelope.data["token"].get<std::string>();
    }
    // Reads the balance through a collect call with an empty crop list, so nothing is named for
    // collection and the money in the answer can be compared before and after other requests.
    float money() {
        return client.call(ApiType::collectMoney, params({{"crops", Json::array()}}))
            .envelope.data["money"]
            .get<float>();
    }
    int fieldStatus(int field) {
        return client.call(ApiType::gameInfo).envelope.data["field"][field]["status"].get<int>();
    }
    // A valid planting of crop 0 in field 0, used as the baseline that the tests send as it is or
    // spoil. The token is copied when this is called, so a call built before login() would carry
    // the old one.
    SignedCall plantCall() {
        SignedCall call;
        call.path = "/plant/update";
        call.params = params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}});
        call.token = client.token;
        return call;
    }

    static std::map<StoreKind, std::unique_ptr<SuiteServer>> servers_;
    // Initialised in declaration order: server_ is read from suite_, and client takes its port,
    // certificate and key from server_. Reordering these three would read members that are not set
    // yet.
    SuiteServer& suite_;
    LiveServer* server_;
    SignedClient client;
};

std::map<StoreKind, std::unique_ptr<Https::SuiteServer>> Https::servers_;

TEST_P(Https, ASignedSessionReadsBackAsTheSharedRecords) {
    login("https-reader");
    const auto user = client.call(ApiType::refreshInfo, params({{"token", client.token}}));
    ASSERT_EQ(user.envelope.ret, 1);
    const auto model = protocol::parseRecord<protocol::UserModel>(user.envelope.data.dump());
    EXPECT_FLOAT_EQ(model.money, 510.0f);  // a tutorial player's start
    ASSERT_TRUE(model.gameInfos);
    EXPECT_EQ(model.gameInfos->field.size(), 6u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // port is left out because it differs from run to run.
    EXPECT_EQ(model.share_url.rfind("https://127.0.0.1:", 0), 0u);
    // The refresh answer carries a token of its own, and the remaining calls use that one, which
    // proves it is accepted.
    client.token = model.token;

    const auto config = client.call(ApiType::config);
    const auto parsed = protocol::parseRecord<protocol::GameConfig>(config.envelope.data.dump());
    EXPECT_EQ(parsed.crop.size(), 22u);
    EXPECT_EQ(parsed.facility.size(), 7u);
    const auto info = client.call(ApiType::gameInfo);
    EXPECT_EQ(protocol::parseRecord<protocol::GameInfos>(info.envelope.data.dump()).shelf.size(), 5u);

    // Planting crop 0 costs 10, so the 510 checked above becomes 500 in the answer.
    const auto planted = client.send(plantCall());
    ASSERT_EQ(planted.envelope.ret, 1) << planted.body;
    EXPECT_FLOAT_EQ(protocol::parseRecord<protocol::GamePartInfo>(planted.envelope.data.dump()).money,
                    500.0f);
}

TEST_P(Https, EverySpoiledRequestIsRefusedWithItsCodeAndChangesNothing) {
    login("https-hostile");
    const float before = money();
    struct Case {
        const char* name;
        std::function<void(SignedCall&)> spoil;
        int ret;
    };
    // Expected codes fall into three groups: 7 for a signature or date that does not hold, 401 for
    // a token that is missing or unknown, and 3 for a body that cannot be used. The first four
    // cases leave the token valid, so the 7 comes from the signing checks.
    const std::vector<Case> cases{
        {"wrong key", [](SignedCall& c) { c.key = "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"; }, 7},
        {"edited body",
         [](SignedCall& c) {
             // The body sent has an extra member while the signature covers the original
             // parameters. It is still well-formed JSON with valid fields, so only the mismatch
             // with the signed text can cause the refusal.
             c.body = R"({"field_index":0,"crop_index":0,"status":1,"x":1})";
             c.signedBody = protocol::encodeBody(c.params);
         },
         7},
        {"stale date", [](SignedCall& c) { c.date -= 11min; }, 7},
        {"date from the future", [](SignedCall& c) { c.date += 11min; }, 7},
        {"missing token", [](SignedCall& c) { c.token.clear(); }, 401},
        {"unknown token", [](SignedCall& c) { c.token = "0123"; }, 401},
        {"oversized body",
         [](SignedCall& c) { c.body = "{\"pad\":\"" + std::string(70 * 1024, 'x') + "\"}"; }, 3},
        {"not JSON", [](SignedCall& c) { c.body = "field_index=0"; }, 3},
        {"JSON but no object", [](SignedCall& c) { c.body = "[0,0,1]"; }, 3},
        {"nested thousands deep",
         [](SignedCall& c) {
             // The 20000 opening brackets are matched by 20000 closing ones, so the text is valid
             // JSON and only its depth is unusual. At about 40 KB it is also well below the 70 KB
             // of the oversized case.
             c.body = R"({"field_index":0,"crop_index":0,"status":1,"x":)" + std::string(20000, '[') +
                      std::string(20000, ']') + "}";
         },
         3},
        {"wrong member type", [](SignedCall& c) { c.params["field_index"] = "zero"; }, 3},
        {"index out of range", [](SignedCall& c) { c.params["field_index"] = 99; }, 3},
    };
    for (const auto& c : cases) {
        // A fresh call for each case keeps one spoiled field from leaking into the next.
        SignedCall call = plantCall();
        c.spoil(call);
        const auto reply = client.send(call);
        // A refusal travels in the envelope: the HTTP status stays 200, ret gives the reason and
        // show_msg has a text for the player.
        EXPECT_EQ(reply.status, 200) << c.name;
        EXPECT_EQ(reply.envelope.ret, c.ret) << c.name << ": " << reply.body;
        EXPECT_FALSE(reply.envelope.show_msg.empty()) << c.name;
    }
    // After all twelve refusals the balance is unchanged and field 0 still has status 0, so no
    // case was carried out before it was refused.
    EXPECT_FLOAT_EQ(money(), before);
    EXPECT_EQ(fieldStatus(0), 0);

    // The same signed request twice: the second is a replay.
    SignedCall call = plantCall();
    // Fixing the trace id makes both sends the same request. The server answers the repeat with 7,
    // the code it also uses for a bad signature.
    call.trace = protocol::randomTraceId();
    EXPECT_EQ(client.send(call).envelope.ret, 1);
    EXPECT_EQ(client.send(call).envelope.ret, 7);
    // One planting was charged, not two: 10 less than before.
    EXPECT_FLOAT_EQ(money(), before - 10.0f);
}

TEST_P(Https, ServesTheLogAndAbPathsHealthAndNothingElse) {
    login("https-paths");
    Json report = params({{"t", 1}, {"e", Json::array({params({{"ac", "click"}})})}});
    EXPECT_EQ(client.call(ApiType::statisticsReport, report).envelope.ret, 1);
    // The same report and token as the accepted call, sent to another path, so the path alone
    // accounts for the 404. Unknown paths are refused by HTTP status, unlike bad game calls, which
    // answer 200 with a code in ret.
    SignedCall wrongHost;
    wrongHost.path = "/callback/app/split";
    wrongHost.params = report;
    wrongHost.token = client.token;
    EXPECT_EQ(client.send(wrongHost).status, 404);
    SignedCall ab;
    ab.path = "/ab-test/abTest/v1/experiment/user/allExps";
    ab.token = client.token;
    const auto abReply = client.send(ab);
    EXPECT_EQ(abReply.envelope.ret, 1);
    EXPECT_EQ(abReply.envelope.data["items"][0]["expName"], "home_layout");
    ab.path = "/nothing/here";
    EXPECT_EQ(client.send(ab).status, 404);
    const auto invite = client.http().Get("/invite?code=AB12CD34");
    // The result is empty when no response arrived, so it is checked before the body is read
    // through it.
    ASSERT_TRUE(invite);
    EXPECT_NE(invite->body.find("AB12CD34"), std::string::npos);
    // The code decodes to a script tag. Since the page repeats the code in its body, as checked
    // above, such a value must be refused and not echoed.
    EXPECT_EQ(client.http().Get("/invite?code=%3Cscript%3E")->status, 400);
    const auto health = client.http().Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->body, "ok");
}

TEST_P(Https, InstallersDownloadByRange) {
    const std::string content(5000, 'a');
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the first download. It holds 5004 bytes: 5000 times the letter a, then "tail" at offsets
    // 5000 to 5003.
    std::ofstream(server_->folder().installerDir() / "vegstall-1.0.0.apk", std::ios::binary)
        << content << "tail";
    // An open-ended range runs to the end of the file, here exactly the four bytes of "tail",
    // answered with 206 for partial content.
    httplib::Headers range{{"Range", "bytes=5000-"}};
    auto part = client.http().Get("/download/vegstall-1.0.0.apk", range);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "tail");
    // Offset 9000 lies past the 5004 bytes, so no byte can be served and the answer is 416.
    httplib::Headers beyond{{"Range", "bytes=9000-"}};
    auto refused = client.http().Get("/download/vegstall-1.0.0.apk", beyond);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 416);
    // A name that climbs out of the download folder gets the same 404 as a missing file, so the
    // private key beside it cannot be fetched.
    EXPECT_EQ(client.http().Get("/download/../server-key.pem")->status, 404);

    login("https-upgrade");
    const auto upgrade = client.call(ApiType::checkUpgrade, params({{"os_type", "android"}}));
    // The offered address names the installer written above and this server's own port.
    EXPECT_EQ(upgrade.envelope.data["info"]["download_url"],
              "https://127.0.0.1:" + std::to_string(server_->port()) + "/download/vegstall-1.0.0.apk");
}

// GoogleTest combines parameters with tests after all of them are registered, so a TEST_P further
// down still runs on the stores named here.
VEGSTALL_ON_EVERY_STORE(Https);

TEST_P(Https, OnlyAPlayTheAdNetworkReportedPaysAndConcurrentDuplicatesPayOnce) {
    login("https-video");
    // The ad network names the player by mid, not by session token, so the reports below need it.
    const std::int64_t mid =
        client.call(ApiType::refreshInfo, params({{"token", client.token}})).envelope.data["mid"];
    const std::string key = server_->folder().settings().adNetworkKey;
    // Signs and posts the very same string, since serialising the play again could change the
    // bytes under the signature. Returns the HTTP status, or 0 when no answer came, which matches
    // none of the expected codes.
    auto report = [&](const std::string& trans, const std::string& signingKey) {
        protocol::AdNetworkCallback play;
        play.transId = trans;
        play.userId = mid;
        play.event = 0;
        play.unitId = "948000001";
        const std::string body = play.body();
        const auto answer =
            client.http().Post(std::string(protocol::kAdNetworkCallbackPath),
                               httplib::Headers{{std::string(protocol::kAdNetworkSignatureHeader),
                                                 protocol::signAdNetworkCallback(signingKey, body)}},
                               body, "application/json");
        return answer ? answer->status : 0;
    };
    EXPECT_EQ(report("https-t1", server_->folder().settings().signKey), 401)
        << "the app's key is not the network's";
    // The same transaction is accepted once it is signed with the network's key, so the refused
    // report left nothing behind that blocks it.
    ASSERT_EQ(report("https-t1", key), 200);

    const int videoMoney = defaultContent().videoMoney();
    auto video = [&](const std::string& trans) {
        SignedCall call;
        call.path = "/video/finish";
        call.params = params({{"gromore_ad_id", "948000001"},
                              {"ad_id", "9"},
                              {"ecpm", 100.0f},
                              {"money", videoMoney},
                              {"event", 0},
                              {"trans_id", trans}});
        call.token = client.token;
        return call;
    };
    // No report was made for this transaction, so the player's word alone earns nothing.
    EXPECT_EQ(client.send(video("https-made-up")).envelope.ret, 66);
    const float before = money();
    // The same video reported five times at once, each a request of its own (fresh trace ids).
    std::vector<std::future<SignedClient::Reply>> replies;
    // std::launch::async forces real threads; the default policy could run the calls one after
    // another inside get(). Each thread has a client of its own, so they share no connection, and
    // the captured locals outlive them because the futures are collected below.
    for (int i = 0; i < 5; ++i)
        replies.push_back(std::async(std::launch::async, [&] {
            SignedClient own(server_->port(), server_->folder().certFile(),
                             server_->folder().settings().signKey);
            own.token = client.token;
            return own.send(video("https-t1"));
        }));
    int paid = 0, used = 0;
    for (auto& r : replies) {
        const auto reply = r.get();
        paid += reply.envelope.ret == 1;
        used += reply.envelope.ret == 8;
    }
    // One paid and four used add up to the five requests, so none failed for another reason.
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(used, 4);
    EXPECT_FLOAT_EQ(money() - before, static_cast<float>(videoMoney));
}

TEST(DataFolderSetup, WritesSecretsPrivatelyAndKeepsThemAcrossStarts) {
    TempDir dir;
    DataFolder folder(dir.path() / "data");
    folder.prepare();
    folder.writeClientSettings(4321);
    const auto settings = Json::parse(std::ifstream(folder.clientSettingsFile()));
    EXPECT_EQ(settings.size(), 20u);
    EXPECT_EQ(settings["game_host"], "127.0.0.1:4321");
    EXPECT_EQ(settings["log_test_host"], "127.0.0.1:4321");
    EXPECT_EQ(settings["use_dev"], false);
    EXPECT_EQ(settings["product_name"], "菜市场");
    EXPECT_EQ(settings["native_activity_class"], "com.vegstall.game.MainActivity");
    const std::string key = settings["sign_key"];
    ASSERT_EQ(key.size(), 32u);
    // npos means no character outside A to Z and 0 to 9 was found.
    EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
    EXPECT_EQ(settings["crash_app_id"].get<std::string>().size(), 10u);
    EXPECT_TRUE(std::filesystem::path(settings["ca_file"].get<std::string>()).is_absolute());
    for (const auto& file : {folder.clientSettingsFile(), folder.keyFile(), folder.settingsFile()}) {
        // The mask drops the file type bits from st_mode and keeps the permissions: 0600 lets the
        // owner read and write and shuts out everyone else.
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
    // The ad network's key is its own: the desktop ad player reports plays with it, at its own path.
    const std::string adKey = settings["ad_network_callback_key"];
    EXPECT_EQ(adKey.size(), 32u);
    EXPECT_NE(adKey, key);
    EXPECT_EQ(settings["ad_network_callback_url"], "https://127.0.0.1:4321/adnet/reward_verify");
    EXPECT_EQ(settings["agreement_url"], "https://127.0.0.1:4321/agreement.html");
    EXPECT_EQ(settings["policy_url"], "https://127.0.0.1:4321/policy.html");
    // A second object on the same path stands for a restart. Both keys must be read back, since a
    // new signing key would shut out clients that still hold the old settings.
    DataFolder again(dir.path() / "data");
    again.prepare();
    EXPECT_EQ(again.settings().signKey, key);
    EXPECT_EQ(again.settings().adNetworkKey, adKey);

    // A folder made before the ad network's key existed gets one and keeps everything else.
    auto older = Json::parse(std::ifstream(folder.settingsFile()));
    older.erase("ad_network_key");
    DataFolder::writeFileAtomically(folder.settingsFile(), older.dump(), true);
    DataFolder upgraded(dir.path() / "data");
    upgraded.prepare();
    EXPECT_EQ(upgraded.settings().signKey, key);
    EXPECT_EQ(upgraded.settings().adNetworkKey.size(), 32u);
    // Reads the file again to show that the new key was stored; a key kept only in memory would
    // change at the next start.
    EXPECT_EQ(Json::parse(std::ifstream(folder.settingsFile()))["ad_network_key"],
              upgraded.settings().adNetworkKey);

    // Opening the stream truncates the file, so this fragment is all that is left in it.
    std::ofstream(folder.settingsFile()) << "{broken";
    DataFolder broken(dir.path() / "data");
    EXPECT_THROW(broken.prepare(), SetupError);
    // The damaged text must survive the failed start. Replacing it with fresh settings would
    // destroy keys that someone could still recover by hand.
    std::ifstream kept(folder.settingsFile());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{broken");
}

TEST(DataFolderSetup, TheDailyRenewalZoneIsASetting) {
    TempDir dir;
    DataFolder folder(dir.path());
    folder.prepare();
    EXPECT_FALSE(folder.settings().utcOffsetMinutes);
    auto settings = Json::parse(std::ifstream(folder.settingsFile()));
    // 480 minutes is UTC+8 and is accepted. The text "480" has the wrong type, and 5000 minutes is
    // over 83 hours, far beyond any time zone.
    for (const auto& [value, accepted] :
         std::vector<std::pair<Json, bool>>{{480, true}, {"480", false}, {5000, false}}) {
        settings["utc_offset_minutes"] = value;
        DataFolder::writeFileAtomically(folder.settingsFile(), settings.dump(), true);
        // Settings are read in prepare(), so each value gets a new object on the same folder.
        DataFolder again(dir.path());
        if (accepted) {
            again.prepare();
            EXPECT_EQ(again.settings().utcOffsetMinutes, 480);
        } else {
            EXPECT_THROW(again.prepare(), SetupError) << value.dump();
        }
    }
}

}  // namespace
}  // namespace server::testing
