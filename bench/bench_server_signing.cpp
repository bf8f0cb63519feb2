// What the signature costs each side of one request: encoding the body, signing it (client) and checking
// it (server), for an empty and a typical parameter object.
#include <benchmark/benchmark.h>

#include <map>

#include "protocol/wire/RequestSigning.h"

namespace {

constexpr std::string_view kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

protocol::Json pickParams() {
    protocol::Json j = protocol::Json::object();
    j["event"] = 0;
    j["shelf_id"] = 1;
    j["crop_type"] = 5;
    j["uid"] = "editor000000000";
    j["position"] = 3;
    return j;
}

void BM_EncodeAndSign(benchmark::State& state) {
    // Arg(0) measures the empty object and Arg(1) the five members of pickParams; BM_Verify uses
    // the same two cases, so the two sides can be compared.
    const protocol::Json params = state.range(0) ? pickParams() : protocol::Json::object();
    for (auto _ : state) {
        // The body is encoded inside the loop, and the time and trace id are drawn anew for each
        // signature, so their cost is part of the figure.
        const std::string body = protocol::encodeBody(params);
        auto headers =
            protocol::signatureHeaders(kKey, body, protocol::Clock::now(), protocol::randomTraceId());
        benchmark::DoNotOptimize(headers);
    }
}
BENCHMARK(BM_EncodeAndSign)->Arg(0)->Arg(1);

void BM_Verify(benchmark::State& state) {
    const std::string body = protocol::encodeBody(state.range(0) ? pickParams() : protocol::Json::object());
    // Signing and checking share this one instant, so the headers never age past the 600 seconds,
    // however many iterations run.
    const auto now = protocol::Clock::now();
    // std::less<> lets the lookup search by string_view without building a std::string for the
    // key.
    std::map<std::string, std::string, std::less<>> headers;
    for (const auto& [name, value] : protocol::signatureHeaders(kKey, body, now, protocol::randomTraceId()))
        headers.emplace(name, value);
    const protocol::HeaderLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = headers.find(name);
        if (it == headers.end()) return std::nullopt;
        // The found value is copied into the optional, and that copy is part of the measured time.
        return it->second;
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            protocol::verifySignature(kKey, lookup, body, now, std::chrono::seconds(600)));
    }
}
BENCHMARK(BM_Verify)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
