// Signed-write throughput of 1, 2 and 4 vegstall-server processes on one PostgreSQL database behind
// HAProxy, started by scripts/several-servers.sh on a durable throw-away cluster (fsync on). Every
// client keeps one TLS connection through HAProxy (so clients spread over the instances) and sends
// signed writes (collectMoney: the player is loaded, changed and committed) for a fixed time; every
// request sent is counted, an unanswered or refused one as a failure. Prints each run's writes per
// second and latencies, and its ratio to one instance. Where it stops scaling and why: see "Several
// machines" in apps/vegstall-server/README.md.
//   bench_server_instances [clients=32] [seconds=3]
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Json.h"
#include "protocol/wire/ApiType.h"
#include "protocol/wire/NetResponseData.h"
#include "protocol/wire/RequestSigning.h"

namespace {

using Clock = std::chrono::steady_clock;
using protocol::ApiType;
using protocol::Json;

// The tally of one thread, or of a whole run once measure has merged them. A run whose instances
// did not start keeps zero seconds, which main prints as a rate of 0.
struct Run {
    int instances = 0;
    double seconds = 0;
    std::size_t answered = 0;
    std::size_t failed = 0;
    std::vector<double> latenciesMs;
};

// Takes the values by copy because it sorts them. The index is cut down to a whole number: with 32
// values and p = 0.99, 0.99 * 31 = 30.69 picks index 30, the second largest. An empty list gives
// 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Returns the raw status of std::system, so callers only compare it with 0, which means the
// command succeeded.
int sh(const std::string& command) {
    return std::system(command.c_str());
}

// One player on one kept-alive connection.
class Player {
  public:
    Player(int port, const std::string& ca, std::string key)
        : http_("127.0.0.1", port), key_(std::move(key)) {
        http_.set_ca_cert_path(ca.c_str());
        http_.enable_server_certificate_verification(true);
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
        // A lost answer turns into a failure after 10 seconds instead of holding its thread, and
        // the final join, for good.
        http_.set_read_timeout(10, 0);
    }
    // Signs and posts one request. A broken connection, a status other than 200, an envelope that
    // does not parse and one that reports a refusal all give nullopt, so the caller counts them
    // alike.
    std::optional<Json> call(ApiType api, const Json& params) {
        const std::string body = protocol::encodeBody(params);
        httplib::Headers headers{{"Content-Type", std::string(protocol::kPlainContentType)}};
        for (const auto& [name, value] : protocol::signatureHeaders(
                 key_, body, std::chrono::system_clock::now(), protocol::randomTraceId()))
            headers.emplace(name, value);
        headers.emplace("X-Token-Id", token);
        const auto result = http_.Post(std::string(protocol::apiPath(api)).c_str(), headers, body,
                                       std::string(protocol::kPlainContentType).c_str());
        if (!result || result->status != 200) return std::nullopt;
        try {
            const auto envelope = protocol::parseEnvelope(result->body);
            if (!envelope.ok()) return std::nullopt;
            return envelope.data;
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    // Empty while the login itself is sent; measure fills it from the login's answer, and later
    // calls carry it.
    std::string token;

  private:
    httplib::SSLClient http_;
    std::string key_;
};

// Starts the instances, logs every client in, lets them write until the deadline, merges their
// tallies and stops the instances again. The PostgreSQL cluster under dir must already be running.
Run measure(const std::filesystem::path& dir, int instances, int clients, double seconds) {
    Run run;
    run.instances = instances;
    const auto cluster = dir / ("n" + std::to_string(instances));
    const std::string script = std::string(VEGSTALL_SOURCE_DIR) + "/scripts/several-servers.sh";
    // Shell assignments put in front of the start command, so they hold for that command alone.
    // The database address is the first line of the file the cluster script left behind.
    const std::string env = "VEGSTALL_DATABASE='" +
                            [&] {
                                std::string address;
                                std::getline(std::ifstream(dir / "pg" / "address"), address);
                                return address;
                            }() +
                            "' VEGSTALL_SERVER='" + VEGSTALL_SERVER_BINARY + "' ";
    if (sh(env + script + " start " + cluster.string() + " " + std::to_string(instances) + " >/dev/null") !=
        0) {
        std::fprintf(stderr, "could not start %d instances\n", instances);
        return run;
    }
    int port = 0;
    std::ifstream(cluster / "port") >> port;
    // The certificate and signing key of the first instance serve for all connections, so the
    // instances have to share both: a client cannot tell which one it will reach.
    const std::string ca = (cluster / "instance-1" / "server-cert.pem").string();
    const auto settings = Json::parse(std::ifstream(cluster / "instance-1" / "server-settings.json"));
    const std::string key = settings["sign_key"].get<std::string>();

    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < clients; ++i) {
        auto p = std::make_unique<Player>(port, ca, key);
        Json login = Json::object();
        login["uid"] = "bench";
        // The instance count is part of the code, so runs on the shared database do not log in
        // with each other's codes: client 5 of the two-instance run sends bench-2-5.
        login["code"] = "bench-" + std::to_string(instances) + "-" + std::to_string(i);
        // A client whose login fails keeps an empty token and still takes part, so its calls show
        // up in the counts.
        if (const auto answer = p->call(ApiType::login, login)) p->token = answer->value("token", "");
        players.push_back(std::move(p));
    }
    // Each thread writes only to its own element, and the elements are merged after the join, so
    // no lock is needed. The vector must not be resized while threads hold references into it.
    std::vector<Run> perThread(static_cast<std::size_t>(clients));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Taken after the logins, so connecting and logging in for the first time are not part of the
    // measured time.
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    for (int i = 0; i < clients; ++i) {
        // The index is captured by value because the loop changes it while threads start; the rest
        // is by reference, which holds since all threads are joined before this function returns.
        threads.emplace_back([&, i] {
            Run& mine = perThread[static_cast<std::size_t>(i)];
            Json collect = Json::object();
            collect["crops"] = Json::array();
            // The deadline is checked only before sending, so a call begun just before it is still
            // finished and counted.
            while (Clock::now() < end) {
                const auto sent = Clock::now();
                const bool ok =
                    players[static_cast<std::size_t>(i)]->call(ApiType::collectMoney, collect).has_value();
                // Failed calls add their wait as well, so a timeout shows in the upper
                // percentiles.
                mine.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                ok ? ++mine.answered : ++mine.failed;
            }
        });
    }
    for (auto& t : threads) t.join();
    // Measured after the join rather than taken from the requested time, because late answers
    // count too: if the last of a 3 s run arrives at 3.2 s, the rate is divided by 3.2.
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& t : perThread) {
        run.answered += t.answered;
        run.failed += t.failed;
        run.latenciesMs.insert(run.latenciesMs.end(), t.latenciesMs.begin(), t.latenciesMs.end());
    }
    // Closes the clients' connections while the instances are still up, before the script stops
    // them.
    players.clear();
    sh(script + " stop " + cluster.string() + " >/dev/null");
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to one client; the duration has a floor
    // of half a second in the same way.
    const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 32;
    const double seconds = argc > 2 ? std::max(0.5, std::atof(argv[2])) : 3.0;
    // Writing to a connection the other end has closed would otherwise kill the process; now it
    // comes back as a failed call.
    signal(SIGPIPE, SIG_IGN);
    if (sh("command -v haproxy >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "haproxy is not installed (scripts/setup.sh installs it)\n");
        return 1;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vegstall-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own buffer, and pattern holds
    // the real folder name afterwards.
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    const std::string pgScript = std::string(VEGSTALL_SOURCE_DIR) + "/scripts/pg-cluster.sh";
    // The address file is checked besides the exit status because measure reads the database
    // address from it.
    if (sh(pgScript + " start " + (dir / "pg").string() + " --durable >/dev/null") != 0 ||
        !std::filesystem::exists(dir / "pg" / "address")) {
        std::fprintf(stderr, "no PostgreSQL cluster could be started\n");
        return 1;
    }
    std::printf(
        "signed writes (collectMoney) through HAProxy, %d clients, %.1f s each, one durable PostgreSQL\n",
        clients, seconds);
    std::vector<Run> runs;
    // One instance has to come first, as runs.front() is the yardstick for the others.
    for (const int instances : {1, 2, 4}) {
        runs.push_back(measure(dir, instances, clients, seconds));
        const Run& r = runs.back();
        const double rate = r.seconds > 0 ? static_cast<double>(r.answered) / r.seconds : 0;
        // If one instance answers 1,500 writes/s and four answer 3,000, the last row shows 2.00x.
        // Without a usable first run the base is 0 and the ratio prints as 0.
        const double base =
            runs.front().seconds > 0 ? static_cast<double>(runs.front().answered) / runs.front().seconds : 0;
        std::printf(
            "%d instance%s  %8.1f writes/s  %5.2fx one instance  p50 %6.2f ms  p99 %6.2f ms  %zu failed\n",
            instances, instances == 1 ? " " : "s", rate, base > 0 ? rate / base : 0,
            percentile(r.latenciesMs, 0.5), percentile(r.latenciesMs, 0.99), r.failed);
        // Shows each row as soon as its run ends, even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
    // The cluster's files lie inside dir, so it is stopped before the folder is removed.
    sh(pgScript + " stop " + (dir / "pg").string() + " >/dev/null");
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw and leaves the exit status at
    // 0.
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
