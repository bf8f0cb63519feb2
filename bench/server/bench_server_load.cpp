// Bounded load run on loopback: each client thread plays one player (plant, harvest, then a customer's
// pick and payment per crop) and the same threads then hit the unsigned health endpoint, so both figures
// come from the same server in the same run. Prints requests per second (over the wall time of the run)
// and p50/p99 latency of each. Run it pinned to two cores: taskset -c 0,1 bench_server_load 2 400.
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/wire/ApiType.h"
#include "protocol/wire/NetResponseData.h"
#include "protocol/wire/RequestSigning.h"
#include "server/game/Content.h"
#include "server/game/GameService.h"
#include "server/net/HttpFrontEnd.h"
#include "server/setup/DataFolder.h"
#include "server/storage/Store.h"

namespace {

using Clock = std::chrono::steady_clock;
using protocol::ApiType;
using protocol::Json;

struct Figures {
    std::vector<double> latenciesMs;
    double seconds = 0;
};

class Client {
  public:
    Client(int port, const std::filesystem::path& ca, std::string key)
        : http_("127.0.0.1", port), key_(std::move(key)) {
        http_.set_ca_cert_path(ca.c_str());
        http_.enable_server_certificate_verification(true);
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(true);
    }

    Json call(ApiType api, const Json& params) {
        const std::string body = protocol::encodeBody(params);
        httplib::Headers headers{{"Content-Type", std::string(protocol::kPlainContentType)}};
        for (const auto& [name, value] : protocol::signatureHeaders(
                 key_, body, std::chrono::system_clock::now(), protocol::randomTraceId()))
            headers.emplace(name, value);
        headers.emplace("X-Token-Id", token);
        const auto result = http_.Post(std::string(protocol::apiPath(api)).c_str(), headers, body,
                                       std::string(protocol::kPlainContentType).c_str());
        if (!result) return Json();
        const auto envelope = protocol::parseEnvelope(result->body);
        return envelope.ok() ? envelope.data : Json();
    }

    bool health() {
        const auto result = http_.Get("/health");
        return result && result->status == 200;
    }

    std::string token;

  private:
    httplib::SSLClient http_;
    std::string key_;
};

Json obj(std::initializer_list<std::pair<const char*, Json>> members) {
    Json j = Json::object();
    for (const auto& [name, value] : members) j[name] = value;
    return j;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

void report(const char* name, const std::vector<Figures>& threads) {
    std::vector<double> all;
    double seconds = 0;
    for (const auto& f : threads) {
        all.insert(all.end(), f.latenciesMs.begin(), f.latenciesMs.end());
        seconds = std::max(seconds, f.seconds);
    }
    std::printf("%-34s %7zu requests  %9.1f req/s  p50 %6.2f ms  p99 %6.2f ms\n", name, all.size(),
                static_cast<double>(all.size()) / seconds, percentile(all, 0.5), percentile(all, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    const int threads = argc > 1 ? std::atoi(argv[1]) : 2;
    const int payments = argc > 2 ? std::atoi(argv[2]) : 400;  // pick + pay pairs per thread
    // "memory" keeps the database in memory: the figure without the disk's flushes.
    const bool inMemory = argc > 3 && std::string(argv[3]) == "memory";
    signal(SIGPIPE, SIG_IGN);
    std::string pattern = (std::filesystem::temp_directory_path() / "vegstall-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    int rc = 0;
    {
        server::DataFolder folder(dir);
        folder.prepare();
        const auto content =
            server::Content::load(std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json");
        const auto store =
            server::openStore("", inMemory ? std::string(":memory:") : folder.databaseFile().string());
        store->migrate();
        server::ServiceOptions options;
        options.fastFactor = 60;
        server::GameService service(*store, content, options);
        server::FrontEndOptions front;
        front.certFile = folder.certFile();
        front.keyFile = folder.keyFile();
        front.signKey = folder.settings().signKey;
        front.workers = threads;
        server::HttpFrontEnd http(service, front);
        const int port = http.bind("127.0.0.1", 0);
        std::thread serving([&] { http.run(); });

        std::vector<Figures> game(static_cast<std::size_t>(threads)),
            health(static_cast<std::size_t>(threads));
        std::vector<std::thread> players;
        for (int t = 0; t < threads; ++t) {
            players.emplace_back([&, t] {
                Client client(port, folder.certFile(), folder.settings().signKey);
                const Json login = client.call(
                    ApiType::login, obj({{"uid", "bench"}, {"code", "bench-" + std::to_string(t)}}));
                if (login.is_null()) return;
                client.token = login["token"].get<std::string>();
                auto& mine = game[static_cast<std::size_t>(t)];
                const auto start = Clock::now();
                int done = 0;
                while (done < payments) {
                    // A fast tomato is within the ripening tolerance at once, so planting and harvest
                    // need no wait; these two requests per 40 timed ones count in the wall time only.
                    client.call(ApiType::fieldUpdate,
                                obj({{"field_index", 0}, {"crop_index", 0}, {"status", 1}}));
                    const Json harvest = client.call(
                        ApiType::fieldUpdate, obj({{"field_index", 0}, {"crop_index", 0}, {"status", 0}}));
                    if (harvest.is_null()) continue;
                    for (int n = 0; n < 20 && done < payments; ++n) {
                        const auto a = Clock::now();
                        const Json picked = client.call(ApiType::shelfUpdate, obj({{"event", 0},
                                                                                   {"shelf_id", 0},
                                                                                   {"crop_type", 0},
                                                                                   {"uid", "bench"},
                                                                                   {"position", n % 8}}));
                        const auto b = Clock::now();
                        client.call(ApiType::collectMoney, obj({{"crops", Json::array({0})}}));
                        const auto c = Clock::now();
                        mine.latenciesMs.push_back(std::chrono::duration<double, std::milli>(b - a).count());
                        mine.latenciesMs.push_back(std::chrono::duration<double, std::milli>(c - b).count());
                        if (!picked.is_null()) ++done;
                    }
                }
                mine.seconds = std::chrono::duration<double>(Clock::now() - start).count();
                auto& hmine = health[static_cast<std::size_t>(t)];
                const auto hstart = Clock::now();
                for (int n = 0; n < 2 * payments; ++n) {
                    const auto a = Clock::now();
                    client.health();
                    hmine.latenciesMs.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - a).count());
                }
                hmine.seconds = std::chrono::duration<double>(Clock::now() - hstart).count();
            });
        }
        for (auto& p : players) p.join();
        std::printf("vegstall-server load, %d client threads, %d server threads, loopback TLS, %s database\n",
                    threads, threads, inMemory ? "in-memory" : "file (WAL, full sync)");
        report("signed shelfUpdate + collectMoney", game);
        report("unsigned /health", health);
        std::vector<double> g, h;
        double gs = 0, hs = 0;
        for (const auto& f : game) {
            g.insert(g.end(), f.latenciesMs.begin(), f.latenciesMs.end());
            gs = std::max(gs, f.seconds);
        }
        for (const auto& f : health) {
            h.insert(h.end(), f.latenciesMs.begin(), f.latenciesMs.end());
            hs = std::max(hs, f.seconds);
        }
        if (gs > 0 && hs > 0 && !h.empty())
            std::printf("ratio signed/health throughput: %.3f\n",
                        (static_cast<double>(g.size()) / gs) / (static_cast<double>(h.size()) / hs));
        if (g.empty()) rc = 1;
        http.stop();
        serving.join();
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return rc;
}
