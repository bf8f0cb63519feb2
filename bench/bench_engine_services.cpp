// Costs of the engine's platform services on the paths the game hits: a durable store write (the
// automatic-service timer saves every 2 s), request signing, the share card's QR code and PNG.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/image/Png.h"
#include "engine/qr/QrCode.h"
#include "engine/store/KeyValueStore.h"

namespace {

// The process id keeps two runs at the same time out of each other's files.
std::filesystem::path benchFolder() {
    return std::filesystem::temp_directory_path() / ("bench-services-" + std::to_string(::getpid()));
}

// Uses a store in a real file, since the cost of reaching the disk is the point. The value changes
// with every write, and the folder is removed at the end so that the library's next call of this
// function starts with a new store.
void BM_StoreDurableSetFloat(benchmark::State& state) {
    auto store = engine::KeyValueStore::open((benchFolder() / "prefs.db").string());
    float value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->setFloat("autoServiceTime", value += 2));
    std::filesystem::remove_all(benchFolder());
}
BENCHMARK(BM_StoreDurableSetFloat)->Unit(benchmark::kMicrosecond);

void BM_StoreGetString(benchmark::State& state) {
    // Held in memory, so the read of the 2000-byte value is timed without a file behind it.
    auto store = engine::KeyValueStore::open(":memory:");
    store->setString("userInfo", std::string(2000, 'u'));
    for (auto _ : state) benchmark::DoNotOptimize(store->getString("userInfo"));
}
BENCHMARK(BM_StoreGetString);

// Times the whole chain: MD5 of the body, HMAC over the text to sign, Base64 of the result. The
// 1024-byte body costs only in the MD5 step, because the HMAC sees just its 32 hex digits among 43
// bytes.
void BM_SignRequest(benchmark::State& state) {
    const std::string body(1024, 'b');
    const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    for (auto _ : state) {
        const std::string md5 = engine::md5HexUpper(body);
        benchmark::DoNotOptimize(engine::base64Encode(engine::hmacSha1(key, "POST\n" + md5 + "\nx\ny\nz")));
    }
}
BENCHMARK(BM_SignRequest);

void BM_QrShareCard(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine::encodeQrPixels("https://example.invalid/invite?code=AB12CD34", 256, 256));
}
BENCHMARK(BM_QrShareCard)->Unit(benchmark::kMicrosecond);

// A flat colour alone would compress far too easily, so 20000 random dots are strewn over about a
// million pixels, at most 2 percent of them. The fixed seed gives each run the same picture.
engine::Bitmap screenshot() {
    engine::Bitmap bitmap = engine::Bitmap::blank(750, 1334, 0x88AA44FF);
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i)
        bitmap.setAt(static_cast<int>(random() % 750), static_cast<int>(random() % 1334), random());
    return bitmap;
}

void BM_PngEncodeScreen(benchmark::State& state) {
    const engine::Bitmap bitmap = screenshot();
    for (auto _ : state) benchmark::DoNotOptimize(engine::encodePng(bitmap));
}
BENCHMARK(BM_PngEncodeScreen)->Unit(benchmark::kMillisecond);

void BM_PngDecodeScreen(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    const auto png = engine::encodePng(screenshot());
    for (auto _ : state) benchmark::DoNotOptimize(engine::decodePng(png));
}
BENCHMARK(BM_PngDecodeScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any benchmark runs, to keep lower-level log lines out of the result table and out
    // of the timings.
    engine::setConsoleLogLevel(engine::LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
