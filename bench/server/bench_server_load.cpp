// Load generator for vegstall-server, measured from the outside: the real server process (started here,
// pinned to two cores with taskset), and clients on the other cores, each one keep-alive TLS connection
// of its own player. For 1, 8, 32 and 256 clients it runs the unsigned health check, then signed writes
// (shelfUpdate restocking and collectMoney, alternating) for a fixed time each, checks every answer, and
// prints the write throughput as a ratio to health's, how many clients were answered at all, the
// slowest client's share of a fair split, and the write latencies. A request still unanswered when its
// phase ends counts with the time it waited. The two phases take turns in slices of about a second, so
// that both see the same machine: on a shared machine the server's speed drifts from second to second,
// which a yardstick measured before the writes would not cancel.
//
// The database lives in the temporary folder (TMPDIR moves it, e.g. to a tmpfs to see the server without
// its disk).
//
//   bench_server_load [--seconds 3] [--slice 1] [--server-cores 0,1] [--clients 1,8,32,256]
//                     [--server PATH]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Json.h"
#include "protocol/wire/ApiType.h"
#include "protocol/wire/NetResponseData.h"
#include "protocol/wire/RequestSigning.h"

extern char** environ;

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;
using protocol::ApiType;
using protocol::Json;

std::vector<int> parseList(const std::string& text) {
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::stoi(item));
    return values;
}

// The server under test, as a separate process on its own cores.
class ServerProcess {
  public:
    ServerProcess(const std::string& binary, const std::string& cores, const std::filesystem::path& dir) {
        const std::string log = (dir / "server.log").string();
        std::vector<std::string> args{"taskset", "-c", cores, binary, "--data", dir.string(), "--fast"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawnp(&pid_, "taskset", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 500 && pid_ > 0 && port_ == 0; ++i) {
            std::ifstream file(dir / "port");
            if (!(file >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    // CPU time the server has used so far, all its threads, in seconds.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command name, which is in parentheses and may hold spaces.
        std::istringstream fields(text.substr(text.rfind(')') + 1));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14) ticks += std::stod(field);  // utime, stime
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// One player on one kept-alive connection, with blocking calls. When the server ends the connection
// (an answer with "Connection: close", or a failure) the next call opens a new one, as a real client
// does; that time counts in the next call's wait.
class Client {
  public:
    Client(net::ssl::context& tls, int port, std::string key)
        : tls_(tls), port_(port), key_(std::move(key)) {}

    bool connect() {
        auto stream = std::make_unique<beast::ssl_stream<net::ip::tcp::socket>>(io_, tls_);
        beast::error_code ec;
        stream->next_layer().connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)},
                                     ec);
        if (!ec) stream->next_layer().set_option(net::ip::tcp::no_delay(true), ec);
        if (!ec) stream->handshake(net::ssl::stream_base::client, ec);
        std::lock_guard lock(mutex_);
        stream_ = std::move(stream);
        buffer_.clear();
        alive_ = !ec;
        return alive_;
    }
    // From another thread, to release a call that waits for an answer that does not come.
    void cut() {
        std::lock_guard lock(mutex_);
        if (stream_) ::shutdown(stream_->next_layer().native_handle(), SHUT_RDWR);
    }

    bool health() {
        http::request<http::string_body> request{http::verb::get, "/health", 11};
        request.set(http::field::host, "127.0.0.1");
        const auto body = roundTrip(request);
        return body && *body == "ok";
    }

    std::optional<Json> call(ApiType api, const Json& params) {
        const std::string body = protocol::encodeBody(params);
        http::request<http::string_body> request{http::verb::post, std::string(protocol::apiPath(api)), 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, protocol::kPlainContentType);
        for (const auto& [name, value] : protocol::signatureHeaders(
                 key_, body, std::chrono::system_clock::now(), protocol::randomTraceId()))
            request.set(name, value);
        request.set("X-Token-Id", token);
        request.body() = body;
        request.prepare_payload();
        const auto answer = roundTrip(request);
        if (!answer) return std::nullopt;
        try {
            const auto envelope = protocol::parseEnvelope(*answer);
            if (!envelope.ok()) return std::nullopt;
            return envelope.data;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::string token;

  private:
    std::optional<std::string> roundTrip(http::request<http::string_body>& request) {
        if (!alive_ && !connect()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // refused: do not spin
            return std::nullopt;
        }
        beast::error_code ec;
        http::write(*stream_, request, ec);
        http::response<http::string_body> response;
        if (!ec) http::read(*stream_, buffer_, response, ec);
        if (ec || !response.keep_alive()) alive_ = false;
        if (ec || response.result() != http::status::ok) return std::nullopt;
        return std::move(response.body());
    }

    net::io_context io_;
    net::ssl::context& tls_;
    std::mutex mutex_;
    std::unique_ptr<beast::ssl_stream<net::ip::tcp::socket>> stream_;
    beast::flat_buffer buffer_;
    int port_;
    std::string key_;
    bool alive_ = false;
};

struct ClientTally {
    std::vector<double> latenciesMs;
    int answered = 0;
    int failed = 0;
    Clock::time_point pendingSince{};
    std::atomic<bool> pending{false};
};

struct PhaseFigures {
    double seconds = 0;
    double serverCpuSeconds = 0;
    std::vector<int> answeredBy;  // per client
    int failed = 0;
    std::vector<double> latenciesMs;

    void add(const PhaseFigures& slice) {
        seconds += slice.seconds;
        serverCpuSeconds += slice.serverCpuSeconds;
        answeredBy.resize(std::max(answeredBy.size(), slice.answeredBy.size()), 0);
        for (std::size_t i = 0; i < slice.answeredBy.size(); ++i) answeredBy[i] += slice.answeredBy[i];
        failed += slice.failed;
        latenciesMs.insert(latenciesMs.end(), slice.latenciesMs.begin(), slice.latenciesMs.end());
    }
    int total() const {
        int sum = 0;
        for (int answered : answeredBy) sum += answered;
        return sum;
    }
    double perSecond() const { return seconds > 0 ? total() / seconds : 0; }
    // The server's CPU time for each answer, and how busy its cores were.
    double serverMicrosEach() const { return total() > 0 ? serverCpuSeconds * 1e6 / total() : 0; }
    double serverBusy(int cores) const { return seconds > 0 ? serverCpuSeconds / (seconds * cores) : 0; }
    int clientsAnswered() const {
        return static_cast<int>(
            std::count_if(answeredBy.begin(), answeredBy.end(), [](int a) { return a > 0; }));
    }
    // The slowest client's answers against an equal split of all of them.
    double slowestShare() const {
        if (answeredBy.empty() || total() == 0) return 0;
        const int fewest = *std::min_element(answeredBy.begin(), answeredBy.end());
        return fewest / (static_cast<double>(total()) / static_cast<double>(answeredBy.size()));
    }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Every client runs `step` back to back until the phase ends; what is still waiting then is cut off and
// counted with its wait.
template <class Step>
PhaseFigures runPhase(std::vector<std::unique_ptr<Client>>& clients, double seconds, Step step) {
    const std::size_t n = clients.size();
    std::vector<ClientTally> tallies(n);
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    std::atomic<std::size_t> finished{0};
    for (std::size_t i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            std::this_thread::sleep_until(start);
            auto& tally = tallies[i];
            while (Clock::now() < end) {
                const auto sent = Clock::now();
                tally.pendingSince = sent;
                tally.pending = true;
                const bool ok = step(*clients[i], tally.answered);
                tally.pending = false;
                const auto done = Clock::now();
                tally.latenciesMs.push_back(std::chrono::duration<double, std::milli>(done - sent).count());
                if (ok && done <= end) ++tally.answered;
                if (!ok) ++tally.failed;
            }
            ++finished;
        });
    }
    // The calls under way at the end are waited for, half a second at most; then they are cut off.
    const auto cutOff = end + std::chrono::milliseconds(500);
    while (finished < n && Clock::now() < cutOff) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (std::size_t i = 0; i < n; ++i)
        if (tallies[i].pending) clients[i]->cut();
    for (auto& t : threads) t.join();

    PhaseFigures figures;
    figures.seconds = seconds;
    for (auto& tally : tallies) {
        figures.answeredBy.push_back(tally.answered);
        figures.failed += tally.failed;
        figures.latenciesMs.insert(figures.latenciesMs.end(), tally.latenciesMs.begin(),
                                   tally.latenciesMs.end());
    }
    return figures;
}

Json obj(std::initializer_list<std::pair<const char*, Json>> members) {
    Json j = Json::object();
    for (const auto& [name, value] : members) j[name] = value;
    return j;
}

// What one durable commit costs on the disk the database sits on: appends of a 4 KiB page, each followed
// by fdatasync, as the server syncs its log. Every acknowledged write waits for at least one such sync, so
// n clients that each wait for their answer cannot exceed n / this many writes a second.
double medianSyncMs(const std::filesystem::path& dir) {
    const auto probe = dir / "sync-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 0;
    std::vector<double> times;
    const std::string page(4096, 'x');
    for (int i = 0; i < 200; ++i) {
        if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) break;
        const auto start = Clock::now();
        if (::fdatasync(fd) != 0) break;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    ::close(fd);
    std::error_code error;
    std::filesystem::remove(probe, error);
    return percentile(times, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    double slice = 1;
    std::string serverCores = "0,1";
    std::vector<int> clientCounts{1, 8, 32, 256};
    std::string serverBinary = VEGSTALL_SERVER_BINARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seconds") seconds = std::stod(argv[i + 1]);
        if (flag == "--slice") slice = std::stod(argv[i + 1]);
        if (flag == "--server-cores") serverCores = argv[i + 1];
        if (flag == "--clients") clientCounts = parseList(argv[i + 1]);
        if (flag == "--server") serverBinary = argv[i + 1];
    }
    signal(SIGPIPE, SIG_IGN);

    // The generator keeps off the server's cores.
    cpu_set_t mine;
    CPU_ZERO(&mine);
    const auto reserved = parseList(serverCores);
    const int serverCoreCount = static_cast<int>(reserved.size());
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int c = 0; c < cores; ++c)
        if (std::find(reserved.begin(), reserved.end(), c) == reserved.end()) CPU_SET(c, &mine);
    if (CPU_COUNT(&mine) > 0) sched_setaffinity(0, sizeof mine, &mine);

    std::string pattern = (std::filesystem::temp_directory_path() / "vegstall-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    int rc = 0;
    {
        ServerProcess server(serverBinary, serverCores, dir);
        if (server.port() == 0) {
            std::fprintf(stderr, "the server did not start (see %s)\n", (dir / "server.log").c_str());
            return 1;
        }
        const auto settings = Json::parse(std::ifstream(dir / "server-settings.json"));
        const std::string key = settings["sign_key"];
        net::ssl::context tls(net::ssl::context::tls_client);
        tls.load_verify_file((dir / "server-cert.pem").string());
        tls.set_verify_mode(net::ssl::verify_peer);

        std::printf(
            "vegstall-server (%s) on cores %s via taskset, generator on the other %d cores; one keep-alive "
            "TLS connection per client; %.1f s a phase, in turns of %.1f s; database in %s (WAL, each answer "
            "after its log is "
            "synced)\n",
            serverBinary.c_str(), serverCores.c_str(), CPU_COUNT(&mine), seconds, slice,
            dir.parent_path().c_str());
        const double syncMs = medianSyncMs(dir);
        std::printf("one fdatasync on the database's disk (%s): median %.2f ms\n", dir.parent_path().c_str(),
                    syncMs);
        std::printf("%7s %10s %10s %6s %15s %17s %9s %9s %9s %7s %10s %15s %13s\n", "clients", "health/s",
                    "writes/s", "ratio", "answered h/w", "slowest share h/w", "w p50 ms", "w p99 ms",
                    "w max ms", "failed", "sync bound", "server us h/w", "busy h/w");
        int run = 0;
        for (int count : clientCounts) {
            ++run;
            std::vector<std::unique_ptr<Client>> clients;
            for (int i = 0; i < count; ++i) {
                auto client = std::make_unique<Client>(tls, server.port(), key);
                if (client->connect()) {
                    const auto login = client->call(
                        ApiType::login,
                        obj({{"uid", "bench"},
                             {"code", "bench-" + std::to_string(run) + "-" + std::to_string(i)}}));
                    if (login) client->token = (*login)["token"].get<std::string>();
                }
                clients.push_back(std::move(client));
            }
            PhaseFigures health;
            PhaseFigures writes;
            const int slices = std::max(1, static_cast<int>(std::lround(seconds / slice)));
            // One slice of a phase, with the server's CPU time spent meanwhile.
            const auto slice = [&](auto step) {
                const double cpuBefore = server.cpuSeconds();
                PhaseFigures figures = runPhase(clients, seconds / slices, step);
                figures.serverCpuSeconds = server.cpuSeconds() - cpuBefore;
                return figures;
            };
            const auto healthStep = [](Client& c, int) { return c.health(); };
            const auto writeStep = [](Client& c, int n) {
                if (n % 2 == 0) return c.call(ApiType::shelfUpdate, obj({{"event", 2}})).has_value();
                return c.call(ApiType::collectMoney, obj({{"crops", Json::array({0})}})).has_value();
            };
            for (int s = 0; s < slices; ++s) {
                health.add(slice(healthStep));
                writes.add(slice(writeStep));
            }
            // The writes a second the disk would allow if the server itself cost nothing.
            const double syncBound = syncMs > 0 ? count * 1000.0 / syncMs : 0;
            std::printf(
                "%7d %10.0f %10.0f %6.3f %7d/%-7d %8.3f/%-8.3f %9.2f %9.2f %9.1f %7d %10.0f %7.1f/%-7.1f "
                "%6.2f/%-6.2f\n",
                count, health.perSecond(), writes.perSecond(),
                health.perSecond() > 0 ? writes.perSecond() / health.perSecond() : 0,
                health.clientsAnswered(), writes.clientsAnswered(), health.slowestShare(),
                writes.slowestShare(), percentile(writes.latenciesMs, 0.5),
                percentile(writes.latenciesMs, 0.99), percentile(writes.latenciesMs, 1.0),
                health.failed + writes.failed, syncBound, health.serverMicrosEach(),
                writes.serverMicrosEach(), health.serverBusy(serverCoreCount),
                writes.serverBusy(serverCoreCount));
            std::fflush(stdout);
            if (writes.clientsAnswered() == 0) rc = 1;
        }
        std::printf(
            "targets: every client answered at 32 and 256; writes/health >= 0.5 at 32; write p99 <= 5 ms "
            "at 32; sync bound: clients / one fdatasync (the ceiling of a durable write, whatever the "
            "server); server us: the server's CPU time (all threads) for each answer; busy: that time over "
            "its cores\n");
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return rc;
}
