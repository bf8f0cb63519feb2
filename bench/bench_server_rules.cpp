// What one signed write costs the SQLite store's writer, which runs every player's transactions one
// after another: the rules, their statements and the player's stored text, without HTTP, TLS or the
// disk's sync (an in-memory database). The load benchmark's write throughput is bounded by the inverse
// of this figure; the state text alone is measured beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "server/game/Content.h"
#include "server/game/GameService.h"
#include "server/game/PlayerState.h"
#include "server/storage/SqliteStore.h"

namespace {

using protocol::ApiType;
using protocol::Json;

const server::Content& content() {
    static const server::Content loaded =
        server::Content::load(std::string(VEGSTALL_ASSET_DIR) + "/content/game_config.json");
    return loaded;
}

void BM_SignedWrite(benchmark::State& state) {
    server::SqliteStore store(":memory:");
    store.migrate();
    server::GameService service(store, content(), {});
    server::ServiceRequest login;
    login.api = ApiType::login;
    login.params = {{"uid", "bench"}, {"code", "bench-rules"}};
    const auto answer = service.handle(login);
    if (!answer.ok()) {
        state.SkipWithError("login refused");
        return;
    }
    server::ServiceRequest write;
    write.token = answer.data["token"].get<std::string>();
    write.date = "Thu, 01 Jan 2026 00:00:00 GMT";
    std::uint64_t n = 0;
    for (auto _ : state) {
        // Restocking and collecting alternate, as the load benchmark's clients do; each has its own
        // trace id, so the replay memory grows as it does under real play.
        write.api = n % 2 == 0 ? ApiType::shelfUpdate : ApiType::collectMoney;
        write.params = n % 2 == 0 ? Json{{"event", 2}} : Json{{"crops", Json::array({0})}};
        write.trace = std::to_string(n++);
        benchmark::DoNotOptimize(service.handle(write));
    }
}
// Process time: the writer thread does the work, the caller only waits.
BENCHMARK(BM_SignedWrite)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_StateText(benchmark::State& state) {
    server::PlayerState player;
    player.nick = "菜农";
    for (int crop = 1; crop <= 12; ++crop) {
        player.warehouse[crop] = crop * 7;
        player.harvested[crop] = crop * 40;
        player.paid[crop] = crop * 30;
    }
    for (auto _ : state) benchmark::DoNotOptimize(server::writeState(player));
}
BENCHMARK(BM_StateText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
