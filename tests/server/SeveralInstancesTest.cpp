/*
 * Runs several real server processes behind a proxy on one database and checks that together they
 * act like a single server. The fixture starts them by script, takes the port, certificate and
 * signing key from the files they leave, and opens the same database itself, so that a test can
 * compare what was answered with what is stored. One test mixes random play with duplicates sent
 * to every instance at once; the other kills an instance under load, restarts it and compares
 * balances. Both end by auditing the books.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "protocol/wire/RequestSigning.h"
#include "server/game/Audit.h"
#include "server/game/Progress.h"
#include "server/support/LiveServer.h"
#include "server/support/RandomPlay.h"
#include "server/support/ServiceFixture.h"
#include "server/support/TestStores.h"

namespace server::testing {
namespace {

using namespace std::chrono_literals;

// Instances are numbered from 1 to this count in folder names and script arguments; the kill test
// needs number 2 to exist.
constexpr int kInstances = 3;

// Three server processes on one PostgreSQL schema behind HAProxy, started and stopped with the
// script a person uses (scripts/several-servers.sh); the test reads the shared database directly.
class SeveralInstances : public ::testing::Test {
  protected:
    void SetUp() override {
        VEGSTALL_REQUIRE_DATABASE(database);
        if (std::system("command -v haproxy >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "haproxy is not installed; scripts/setup.sh installs it";
        // Writing to a connection whose other end is gone raises SIGPIPE, which by default ends
        // the whole test process. Ignored, the write just returns an error and the client can
        // report a failed request.
        signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(script("start " + dir.path().string() + " " + std::to_string(kInstances)), 0);
        // A missing or unreadable file leaves port at 0, which the next line catches.
        std::ifstream(dir.path() / "port") >> port;
        ASSERT_GT(port, 0);
        const DataFolder first(dir.path() / "instance-1");
        certFile = (dir.path() / "instance-1" / "server-cert.pem").string();
        signKey = readSignKey();
        store = database.open();
    }
    void TearDown() override {
        // port stays 0 when SetUp skipped before starting anything, and then there is nothing to
        // stop.
        if (port > 0) script("stop " + dir.path().string());
    }

    // Returns the status of std::system, 0 when the script succeeded. Standard output is dropped,
    // while its errors still reach the test log.
    int script(const std::string& arguments) {
        const std::string command = "VEGSTALL_DATABASE='" + database.databaseOption() +
                                    "' VEGSTALL_SERVER='" + VEGSTALL_SERVER_BINARY + "' " +
                                    VEGSTALL_SOURCE_DIR + "/scripts/several-servers.sh " + arguments +
                                    " >/dev/null";
        return std::system(command.c_str());
    }
    // The key of the first instance signs for all of them: clients use it whichever instance they
    // reach.
    std::string readSignKey() const {
        const auto settings = Json::parse(std::ifstream(dir.path() / "instance-1" / "server-settings.json"));
        return settings["sign_key"].get<std::string>();
    }
    int instancePort(int i) const {
        int p = 0;
        std::ifstream(dir.path() / ("instance-" + std::to_string(i)) / "port") >> p;
        return p;
    }
    pid_t instancePid(int i) const {
        pid_t p = 0;
        std::ifstream(dir.path() / ("instance-" + std::to_string(i)) / "pid") >> p;
        return p;
    }
    // A client through HAProxy; without keep-alive every request is a new connection, which HAProxy
    // hands to the next instance in turn.
    std::unique_ptr<SignedClient> client(bool spread, int to = 0) {
        // A port of 0 means through the proxy; any other value goes straight to one instance.
        auto c = std::make_unique<SignedClient>(to ? to : port, certFile, signKey);
        if (spread) c->http().set_keep_alive(false);
        return c;
    }
    std::string logIn(SignedClient& c, const std::string& code) {
        const auto reply = c.call(ApiType::login, params({{"uid", "d"}, {"code", code}}));
        // EXPECT and not ASSERT, because the fatal assertions of GoogleTest work only in functions
        // that return void.
        EXPECT_EQ(reply.envelope.ret, 1) << reply.body;
        c.token = reply.envelope.data.value("token", "");
        return c.token;
    }
    // Runs work in one transaction and hands its result out. The optional lets the result type do
    // without a default constructor; work must return a value, since an optional of void does not
    // compile.
    template <class F>
    auto inStore(F&& work) {
        std::optional<decltype(work(std::declval<Storage&>()))> result;
        store->transact([&](Storage& s) { result = work(s); });
        return std::move(*result);
    }
    // The store is searched by the hash of the token, not the token itself. An unknown token gives
    // 0.
    std::int64_t midOf(const std::string& token) {
        return inStore(
            [&](Storage& s) { return s.lookupToken(Accounts::hashToken(token), INT64_C(0)).value_or(0); });
    }
    void expectBooksHold() {
        for (const auto& fault : inStore([](Storage& s) { return Audit::check(s, defaultContent()); }))
            ADD_FAILURE() << fault;
    }

    // Members are destroyed in reverse order, so store closes its connection before the folder and
    // the database go. Keep database first and store last.
    TestDatabase database{StoreKind::postgresql};
    TempDir dir;
    int port = 0;
    std::string certFile;
    std::string signKey;
    std::unique_ptr<Store> store;
};

TEST_F(SeveralInstances, RandomPlayAndConcurrentDuplicatesKeepTheBooks) {
    RandomPlay play;
    // A fixed seed draws the same numbers in each run, though the timing between the instances
    // still varies.
    play.rng.seed(20260302);
    play.videoMoney = defaultContent().videoMoney();
    // The ad network's reports go straight into the shared store, which every instance reads.
    play.verify = [this](std::int64_t who, const std::string& trans, int event) {
        inStore([&](Storage& s) {
            return s.recordAdVerification(trans, who, Progress::videoRewardKind(event), 0);
        });
    };
    struct Player {
        std::unique_ptr<SignedClient> client;
        std::int64_t mid = 0;
    };
    std::vector<Player> players;
    for (int i = 0; i < 3; ++i) {
        Player p{client(true)};
        logIn(*p.client, "many-" + std::to_string(i));
        p.mid = midOf(p.client->token);
        players.push_back(std::move(p));
    }
    // One client per instance, straight to it: a duplicate goes to every instance at once.
    std::vector<std::unique_ptr<SignedClient>> direct;
    for (int i = 1; i <= kInstances; ++i) direct.push_back(client(false, instancePort(i)));

    int succeeded = 0;
    for (int step = 0; step < 150; ++step) {
        Player& p = players[static_cast<std::size_t>(play.pickInt(0, 2))];
        ApiType api{};
        const PlayerState before = inStore([&](Storage& s) { return s.loadPlayer(p.mid); });
        // play.call chooses the API and writes it into api, so findApi may be asked only after
        // this line. It works from the stored state, which keeps the calls close to what the
        // player can really do.
        const Json call = play.call(api, before);
        SignedCall signedCall;
        const auto* entry = protocol::findApi(api);
        signedCall.path = std::string(entry->path);
        signedCall.params = call;
        signedCall.token = p.client->token;
        // The trace id is set once here, so that all copies of a duplicate carry the same one;
        // with an id of its own each copy would be a new request.
        signedCall.trace = protocol::randomTraceId();
        // Steps 0, 5, 10 and so on up to 145 are sent as duplicates, 30 of the 150; the other 120
        // go once through the proxy.
        if (step % 5 != 0) {
            const auto reply = p.client->send(signedCall);
            // A move the game refuses still comes back with HTTP status 200 and its reason in ret,
            // so any other status means that the transport or an instance failed.
            ASSERT_EQ(reply.status, 200) << "through HAProxy: " << call.dump();
            if (reply.envelope.ret == 1) ++succeeded;
            continue;
        }
        // The same signed request, sent to every instance at the same moment: one answer decides, the
        // others are refused as replays, and whatever it changed happened once.
        std::vector<std::future<SignedClient::Reply>> replies;
        // std::launch::async puts each send on its own thread; a deferred task would wait for
        // get() and the copies would arrive one after another. The call is captured by value, so
        // the threads share none of it.
        for (auto& d : direct)
            replies.push_back(
                std::async(std::launch::async, [&d, signedCall] { return d->send(signedCall); }));
        int deciding = 0;
        std::optional<Json> won;
        for (auto& r : replies) {
            const auto reply = r.get();
            ASSERT_EQ(reply.status, 200);
            // Whatever is not a replay refusal counts as a decision, even a refusal by the game
            // rules. With three instances that means one decision and two SignCheck answers.
            if (reply.envelope.ret == static_cast<int>(ErrorCode::SignCheck)) continue;
            ++deciding;
            if (reply.envelope.ret == 1) won = reply.envelope.data;
        }
        EXPECT_EQ(deciding, 1) << "instances that acted on one request: " << call.dump();
        // Not every answer carries a balance. Where one does, nothing else has changed this player
        // since: a gain of 5 on 10 is answered as 15, and a second application would show as 20 in
        // the store.
        if (won && won->contains("money") && (*won)["money"].is_number()) {
            const PlayerState after = inStore([&](Storage& s) { return s.loadPlayer(p.mid); });
            EXPECT_FLOAT_EQ((*won)["money"].get<float>(), fromCents(after.money)) << "applied more than once";
        }
    }
    // A run in which nearly everything was refused would prove little. Only the calls through the
    // proxy are counted.
    EXPECT_GT(succeeded, 10);
    expectBooksHold();
}

// A player's load run through HAProxy: the balance it was last answered, and how many changes.
struct Tally {
    std::string code;
    float answeredMoney = 0;
    int answered = 0;
    int answeredAfterKill = 0;
};

TEST_F(SeveralInstances, ASigkilledInstanceLosesNothingAnsweredAndRejoins) {
    std::atomic<bool> killed{false};
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<Tally> tallies{{"kill-a"}, {"kill-b"}, {"kill-c"}, {"kill-d"}};
    std::vector<std::thread> threads;
    // Each thread writes only its own tally, and the main thread reads them after join, so they
    // need no lock. The vector must not grow while the threads hold references into it. The flags
    // and the counter are shared, hence atomic.
    for (auto& tally : tallies) {
        threads.emplace_back([&, this] {
            auto c = client(false);
            const auto login = c->call(ApiType::login, params({{"uid", "d"}, {"code", tally.code}}));
            // A thread that gives up here leaves answeredAfterKill at 0, which the check after the
            // restart reports.
            if (login.envelope.ret != 1) return;
            c->token = login.envelope.data["token"].get<std::string>();
            tally.answeredMoney = login.envelope.data["money"].get<float>();
            bool planted = false;
            // A request cut off with the killed instance may or may not have been committed; the next
            // answer that carries the balance settles it. The run ends only on a settled balance.
            bool uncertain = false;
            const auto settle = [&](const Json& data) {
                if (!data.contains("money")) return;
                tally.answeredMoney = data["money"].get<float>();
                uncertain = false;
            };
            while (!stop || uncertain) {
                const Json p = params({{"field_index", 0}, {"crop_index", 0}, {"status", planted ? 0 : 1}});
                const auto r = c->call(ApiType::fieldUpdate, p);
                // No proper answer, or a server error, says nothing about whether the change was
                // committed, so the balance is open until settle sees a new one.
                if (r.status != 200 || r.envelope.ret == static_cast<int>(ErrorCode::Srv)) {
                    uncertain = true;
                    continue;
                }
                if (r.envelope.ret == 1) {
                    // Flipped only on success. After a lost answer planted may be wrong; the next
                    // update is then refused and gameInfo below brings the real status.
                    planted = !planted;
                    settle(r.envelope.data);
                    ++tally.answered;
                    ++answered;
                    if (killed) ++tally.answeredAfterKill;
                    continue;
                }
                // Not ripe yet, or the field is not as this run thinks: ask the server.
                const auto info = c->call(ApiType::gameInfo);
                if (info.envelope.ret != 1) continue;
                planted = info.envelope.data["field"][0]["status"].get<int>() != 0;
                settle(info.envelope.data);
                if (!info.envelope.data.contains("money")) {
                    // Paying for an empty list changes nothing but answers with the balance, which
                    // settles an uncertain run.
                    const auto money = c->call(ApiType::collectMoney, params({{"crops", Json::array()}}));
                    if (money.envelope.ret == 1) settle(money.envelope.data);
                }
                std::this_thread::sleep_for(50ms);
            }
        });
    }
    // Waits at most five seconds, 500 times 10 ms, so that the kill lands in the middle of running
    // load.
    for (int i = 0; i < 500 && answered < 30; ++i) std::this_thread::sleep_for(10ms);
    // SIGKILL cannot be caught, so the instance gets no chance to finish a request or save
    // anything.
    ASSERT_EQ(::kill(instancePid(2), SIGKILL), 0);
    killed = true;
    const int atKill = answered;
    for (int i = 0; i < 500 && answered < atKill + 30; ++i) std::this_thread::sleep_for(10ms);
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_GE(answered.load(), atKill + 30) << "the other instances kept answering";

    // The killed one starts again on its port and serves the same players.
    ASSERT_EQ(script("restart " + dir.path().string() + " 2"), 0);
    auto rejoined = client(false, instancePort(2));
    for (const auto& tally : tallies) {
        EXPECT_GT(tally.answeredAfterKill, 0) << tally.code;
        // The same code logs the same player in on the restarted process, whose memory is new, so
        // the balance it answers has to come from the database.
        const auto login = rejoined->call(ApiType::login, params({{"uid", "d"}, {"code", tally.code}}));
        ASSERT_EQ(login.envelope.ret, 1) << login.body;
        EXPECT_FLOAT_EQ(login.envelope.data["money"].get<float>(), tally.answeredMoney)
            << tally.code << ": every answered change is stored (" << tally.answered << " answers)";
    }
    expectBooksHold();
}

}  // namespace
}  // namespace server::testing
