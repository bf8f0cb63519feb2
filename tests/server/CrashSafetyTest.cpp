/*
 * Proves that changes a server has answered survive its sudden death. The server runs as a real
 * child process, which is this same executable started again with a filter that selects the child
 * test, and an environment variable tells it which directory to serve. Three client threads load
 * it until it is killed, and each records its last answered balance in its own Tally. A second
 * server on the same directory must then report matching balances. Once that one has stopped, the
 * database is opened directly and audited, so the order is load, kill, join, restart, log in,
 * stop, audit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "server/app/ServerApp.h"
#include "server/support/LiveServer.h"
#include "server/support/ServiceFixture.h"

extern char** environ;

namespace server::testing {
namespace {

using namespace std::chrono_literals;

// ServerProcess sets this variable for its child. In an ordinary run of the test executable it is
// unset, so the child test skips itself instead of serving until it is stopped.
constexpr const char* kChildDirVariable = "VEGSTALL_TEST_SERVER_DIR";

// The real server process, run by the crash test in a child copy of this executable.
TEST(CrashSafetyChild, Serve) {
    const char* dir = std::getenv(kChildDirVariable);
    if (!dir) GTEST_SKIP() << "runs only as the crash test's server process";
    ServerAppOptions options;
    options.dataDir = dir;
    options.contentFile = std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json";
    // The load loop depends on this: it waits 1.1 s between planting and harvesting.
    options.fast = true;
    // _Exit makes the server's result the exit status of the process and skips gtest's teardown
    // and static destructors, so the status that the parent collects is the server's own.
    std::_Exit(runServer(options));
}

// Owns one child server. The constructor returns once the port is known or after about 12 s, and
// port() stays 0 if the start failed, so tests check it first. A pid_ of -1 means that there is no
// child left to signal or reap.
class ServerProcess {
  public:
    explicit ServerProcess(const std::filesystem::path& dir) : dir_(dir) {
        // A restart in the same directory would otherwise read the port that the previous server
        // left here and return before the new one is listening.
        std::filesystem::remove(dir / "port");
        const std::string variable = std::string(kChildDirVariable) + "=" + dir.string();
        // The array holds pointers only, into environ and into `variable`, so both must stay alive
        // until posix_spawn returns. The closing null marks its end.
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(const_cast<char*>(variable.c_str()));
        env.push_back(nullptr);
        // The link resolves to the executable that is running now, so the child is the same build
        // as the test.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=CrashSafetyChild.Serve";
        char* argv[] = {self.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (dir / "server.log").string();
        // Appending keeps the first server's log when the second starts. The actions run in the
        // order they were added, so descriptor 2 is duplicated from 1 after 1 already points to
        // the log.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // posix_spawn reports failure through its return value, and the pid is then unspecified,
        // so it is reset to the value that means no child.
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Polls up to 600 times at 20 ms. A missing or still empty file fails the extraction,
        // leaves port_ at 0 and leads to another try.
        for (int i = 0; i < 600 && pid_ > 0; ++i) {
            std::ifstream portFile(dir / "port");
            if (portFile >> port_) break;
            std::this_thread::sleep_for(20ms);
        }
    }
    ~ServerProcess() {
        // kill() resets pid_, so a child already stopped by the test is not signalled again. The
        // check matters because kill with a pid of -1 addresses every process the caller may
        // signal.
        if (pid_ > 0) kill(SIGKILL);
    }
    int port() const { return port_; }
    // Sends a signal and returns the exit status once the process has gone.
    int kill(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        // Blocks until the child is gone, so a new server or the audit can open the directory
        // afterwards. The result is the raw wait status, which is 0 only for a normal exit with
        // code 0.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// What one player's load run has seen answered, and the request that may have been cut off.
struct Tally {
    std::string code;
    // The balance in the latest successful answer that carried one, starting with the login.
    float answeredMoney = 0;
    float inFlightDelta = 0;  // what the unanswered request would have changed
    int answered = 0;
};

// Runs one player in its own thread and returns when the login is refused or when a request gets
// no answer. The tally belongs to this thread until it is joined, while `answered` is shared by
// the players.
void playUntilCut(int port, const std::filesystem::path& dir, Tally& tally, std::atomic<int>& answered) {
    DataFolder folder(dir);
    folder.prepare();
    SignedClient client(port, folder.certFile(), folder.settings().signKey);
    auto reply = client.call(ApiType::login, params({{"uid", "d"}, {"code", tally.code}}));
    if (reply.envelope.ret != 1) return;
    client.token = reply.envelope.data["token"].get<std::string>();
    tally.answeredMoney = reply.envelope.data["money"].get<float>();
    // Sends one request and books its answer. A refusal gives nullopt and leaves the balance
    // alone, while a missing answer throws, which leaves both nested loops at once.
    const auto step = [&](ApiType api, Json p, float delta) -> std::optional<Json> {
        // Set before the call, because a cut call does not come back to report it. The loop ends
        // through a failing call, so the value left behind is that of the request in flight.
        tally.inFlightDelta = delta;
        const auto r = client.call(api, std::move(p));
        if (r.status == 0) throw std::runtime_error("cut off");
        if (r.envelope.ret != 1) return std::nullopt;
        if (r.envelope.data.contains("money")) tally.answeredMoney = r.envelope.data["money"].get<float>();
        ++tally.answered;
        ++answered;
        return r.envelope.data;
    };
    try {
        for (;;) {
            // Status 1 plants for 10 and status 0 harvests for nothing, hence the deltas of -10
            // and 0.
            step(ApiType::fieldUpdate, params({{"field_index", 0}, {"crop_index", 0}, {"status", 1}}), -10);
            std::this_thread::sleep_for(1100ms);  // a fast tomato grows in a second
            const auto harvest =
                step(ApiType::fieldUpdate, params({{"field_index", 0}, {"crop_index", 0}, {"status", 0}}), 0);
            // After a refused harvest the round starts again with planting.
            if (!harvest) continue;
            // Puts one tomato into each of the eight slots and collects 5 for it. A slot that
            // refuses the tomato is passed over without collecting.
            for (int slot = 0; slot < 8; ++slot) {
                if (!step(ApiType::shelfUpdate,
                          params({{"event", 0},
                                  {"shelf_id", 0},
                                  {"crop_type", 0},
                                  {"uid", "d"},
                                  {"position", slot}}),
                          0))
                    continue;
                step(ApiType::collectMoney, params({{"crops", Json::array({0})}}), 5);
            }
        }
    } catch (const std::runtime_error&) {
        // The server was killed under this request.
    }
}

TEST(CrashSafety, AnsweredChangesSurviveASigkillMidLoad) {
    // Writing to the killed server's socket must fail the request, not end this process.
    signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    // Different codes log in as different players, so each balance depends on one thread's
    // requests alone.
    std::vector<Tally> tallies{{"crash-a"}, {"crash-b"}, {"crash-c"}};
    {
        ServerProcess server(dir.path());
        ASSERT_GT(server.port(), 0);
        std::atomic<int> answered{0};
        std::vector<std::thread> players;
        for (auto& tally : tallies)
            players.emplace_back(playUntilCut, server.port(), dir.path(), std::ref(tally),
                                 std::ref(answered));
        // Waits for 60 answers from the three players together, for at most about 10 s. They keep
        // sending while the kill arrives.
        for (int i = 0; i < 1000 && answered < 60; ++i) std::this_thread::sleep_for(10ms);
        server.kill(SIGKILL);
        // The threads must be joined before the assertion below, which may return from the test,
        // and before the main thread reads the tallies.
        for (auto& p : players) p.join();
        ASSERT_GE(answered.load(), 60);
    }

    ServerProcess restarted(dir.path());
    ASSERT_GT(restarted.port(), 0);
    // Reconnect the way the client does: from the settings file the server wrote for it.
    const auto settings = Json::parse(std::ifstream(dir.path() / "client-settings.json"));
    ASSERT_EQ(settings["game_host"], "127.0.0.1:" + std::to_string(restarted.port()));
    for (const auto& tally : tallies) {
        SignedClient client(restarted.port(), settings["ca_file"].get<std::string>(),
                            settings["sign_key"].get<std::string>());
        const auto login = client.call(ApiType::login, params({{"uid", "d"}, {"code", tally.code}}));
        ASSERT_EQ(login.envelope.ret, 1);
        // For example, with 100 answered and a planting of -10 in flight, both 100 and 90 are
        // accepted, and 110 would be a failure.
        const float money = login.envelope.data["money"].get<float>();
        // Every answered change is there; the request cut off may or may not have been committed.
        EXPECT_TRUE(money == tally.answeredMoney || money == tally.answeredMoney + tally.inFlightDelta)
            << tally.code << ": stored " << money << ", answered " << tally.answeredMoney << " (+"
            << tally.inFlightDelta << " in flight), " << tally.answered << " answers";
    }
    // The server has to be gone before the store is opened below. A raw status of 0 also rules out
    // death by the signal itself.
    EXPECT_EQ(restarted.kill(SIGTERM), 0) << "a clean stop on SIGTERM";

    const auto store = openStore("", (dir.path() / "vegstall.db").string());
    std::vector<std::string> faults;
    // The audit runs inside one transaction, and its findings are copied out so that each becomes
    // a failure of its own.
    store->transact([&faults](Storage& storage) { faults = Audit::check(storage, defaultContent()); });
    for (const auto& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace server::testing
