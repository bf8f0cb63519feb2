// Writing the JSON body of a request with 10 parameters, the way every call to the server is sent:
// members in insertion order, no white space, floats in shortest form.
#include <benchmark/benchmark.h>

#include "protocol/Json.h"

namespace {

protocol::Json tenParameters() {
    protocol::Json body = protocol::Json::object();
    body["type"] = 13;
    body["index"] = 2;
    body["crop_id"] = 7;
    body["money"] = 12.5f;
    body["red_packet"] = 0.3f;
    body["event"] = "pick";
    body["time"] = std::int64_t{1766455200000};
    body["crops"] = protocol::Json::array({1, 4, 4, 9});
    body["is_call"] = true;
    body["role_id"] = "8F3KQ2ZA";
    return body;
}

void BM_RequestBody10(benchmark::State& state) {
    protocol::Json body = tenParameters();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = body.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RequestBody10);

void BM_RequestBody10Build(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = tenParameters().dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RequestBody10Build);

}  // namespace

BENCHMARK_MAIN();
