// Request throughput of the client: models built, serialised and signed per second; and 1,000 requests
// queued in one tick, answered by a loopback server through the libcurl multi handle, with the main
// loop's time per frame while they are in flight.
//
// The burst figures are ratios against a yardstick run in the same process against the same server:
// the same burst started all in its first frame (the request layer with no per-frame limit, which is
// how it sent before). That yardstick is the honest one for "the worst frame shrinks, the total time
// does not grow": machine speed, the loopback server and curl cancel out. The absolute worst frame is
// printed too, against its 1 ms target.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/backend/curl/CurlHttp.h"
#include "engine/backend/headless/HeadlessServices.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/http/ScriptedHttp.h"
#include "game/GameSession.h"
#include "game/net/GameRequests.h"
#include "game/net/NetworkManager.h"

namespace {

std::unique_ptr<engine::Engine> headlessGame(std::unique_ptr<engine::HttpTransport> http) {
    engine::setConsoleLogLevel(engine::LogLevel::Error);
    const auto dir =
        std::filesystem::temp_directory_path() / ("vegstall-bench-net-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::HeadlessOptions options;
    options.dataDir = dir.string();
    engine::EngineServices services = engine::makeHeadlessServices(options);
    services.settings->set("sign_key", "BENCHKEY0123456789ABCDEFGHIJKLMN");
    services.http = std::move(http);
    engine::ApplicationInfo app;
    app.dataDir = options.dataDir;
    auto engine = std::make_unique<engine::Engine>(app, options.assetRoot, std::move(services));
    game::GameSession::begin(*engine);
    engine->loadScene("Start");
    engine->tick(1.f / 60.f);
    return engine;
}

void BM_BuildSerialiseSign(benchmark::State& state) {
    auto engine = headlessGame(std::make_unique<engine::ScriptedHttp>());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto model =
            game::GameRequests::videoFinished("unit-123456", "rit-987654", 25.5f, 300, 8, "trans-abcdef", {});
        const std::string body = model->bodyText();
        const auto headers = model->authHeaders(body);
        const std::string common = game::NetworkManager::defaultXCommonParamValue();
        bytes += body.size() + headers.back().second.size() + common.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel("requests built, serialised and signed");
    engine.reset();
    game::GameSession::end();
}
BENCHMARK(BM_BuildSerialiseSign);

void BM_LoopbackQueue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server.set_tcp_nodelay(true);
    server.Post(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ret":1,"msg":"success","show_msg":"","msg_type":0,"data":{"time":1}})",
                        "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto engine = headlessGame(std::make_unique<engine::CurlHttp>());
    // The device information may name the game server's base URL itself: plain HTTP on loopback.
    game::DeviceInfo info;
    info.test_host = info.product_host = "http://127.0.0.1:" + std::to_string(port);
    game::NetworkManager::setDeviceInfo(info);
    game::NetworkManager& manager = *game::NetworkManager::Instance();
    const int defaultMax = manager.maxStartsPerFrame, defaultMin = manager.minStartsPerFrame,
              defaultInFlight = manager.maxInFlight;

    // Main-thread CPU time of a frame: on a shared machine the wall clock of one frame also holds the
    // time the thread was not running at all; both are printed.
    auto threadMillis = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    struct Run {
        double frameSum = 0, frameMax = 0, frames = 0, elapsed = 0, cpuSum = 0, cpuMax = 0;
    };
    auto burst = [&](bool bounded) {
        // Unbounded: everything queued starts in the next frame.
        manager.maxStartsPerFrame = bounded ? defaultMax : count;
        manager.minStartsPerFrame = bounded ? defaultMin : count;
        manager.maxInFlight = bounded ? defaultInFlight : count;
        Run run;
        int answered = 0, failed = 0;
        std::string firstError;
        for (int i = 0; i < count; ++i)
            manager.addRequest(game::GameRequests::fieldUpdate(i % 6, 3, protocol::PlantStatu::Riped,
                                                               [&](auto response, auto error) {
                                                                   ++answered;
                                                                   if (error && firstError.empty())
                                                                       firstError = error->msg;
                                                                   if (error || !response) ++failed;
                                                               }));
        const auto start = std::chrono::steady_clock::now();
        while (answered < count) {
            const auto before = std::chrono::steady_clock::now();
            const double cpuBefore = threadMillis();
            engine->tick(1.f / 60.f);
            const double cpu = threadMillis() - cpuBefore;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
            run.cpuSum += cpu;
            run.cpuMax = std::max(run.cpuMax, cpu);
            run.frameSum += ms;
            run.frameMax = std::max(run.frameMax, ms);
            ++run.frames;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
        }
        run.elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (failed) state.SkipWithError((std::to_string(failed) + " requests failed: " + firstError).c_str());
        return run;
    };
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> worst, sum, elapsed, yardWorst, yardSum, yardElapsed, frames, cpuWorst, cpuSum,
        yardCpuWorst, yardCpuSum;
    for (auto _ : state) {
        const Run yard = burst(false);
        const Run run = burst(true);
        yardWorst.push_back(yard.frameMax);
        yardSum.push_back(yard.frameSum);
        yardElapsed.push_back(yard.elapsed);
        worst.push_back(run.frameMax);
        sum.push_back(run.frameSum);
        elapsed.push_back(run.elapsed);
        frames.push_back(run.frames);
        cpuWorst.push_back(run.cpuMax);
        cpuSum.push_back(run.cpuSum);
        yardCpuWorst.push_back(yard.cpuMax);
        yardCpuSum.push_back(yard.cpuSum);
    }
    manager.maxStartsPerFrame = defaultMax;
    manager.minStartsPerFrame = defaultMin;
    manager.maxInFlight = defaultInFlight;
    // Medians of the iterations; each ratio is this run's figure over the yardstick's.
    state.counters["worst_frame_ms"] = median(worst);
    state.counters["worst_frame_vs_1ms_target"] = median(worst) / 1.0;
    state.counters["yardstick_worst_frame_ms"] = median(yardWorst);
    state.counters["worst_frame_ratio"] = median(worst) / median(yardWorst);
    state.counters["frame_time_total_ratio"] = median(sum) / median(yardSum);
    state.counters["elapsed_ratio"] = median(elapsed) / median(yardElapsed);
    state.counters["frames"] = median(frames);
    state.counters["cpu_worst_frame_ms"] = median(cpuWorst);
    state.counters["yardstick_cpu_worst_frame_ms"] = median(yardCpuWorst);
    state.counters["cpu_worst_frame_ratio"] = median(cpuWorst) / median(yardCpuWorst);
    state.counters["cpu_total_ratio"] = median(cpuSum) / median(yardCpuSum);
    engine.reset();
    game::GameSession::end();
    server.stop();
    listener.join();
}
BENCHMARK(BM_LoopbackQueue)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
