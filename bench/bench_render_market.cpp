// Frames per second of the software renderer drawing a full market screen (the background, 6 fields
// with growing crops, 5 shelves of 8 crops, 30 figures walking every frame and 10 labels, one of
// them a countdown) at 450 x 800 (the default window) and 1080 x 1920 (a phone's screen), on SDL's
// offscreen driver. Beside it, measured in the same run on the same window, the yardstick: one opaque
// full-screen texture copy and present, the floor of any frame. Printed: fps, yardstick_fps and their
// ratio (frame time / yardstick time), the graphics drawn in the last frame and those it took from
// the backdrop layer.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineComponents.h"
#include "engine/asset/ComponentRegistry.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/backend/sdl/SpriteTextures.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/image/Png.h"
#include "engine/ui/Label.h"
#include "sdl/MarketPicture.h"

namespace {

namespace fs = std::filesystem;

// Seconds per frame of copying one opaque full-screen texture in the screen's format and presenting.
double yardstickSeconds(engine::sdl::SdlDisplay& display, int frames) {
    SDL_Renderer* renderer = display.renderer();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Texture* texture = SDL_CreateTexture(renderer, engine::sdl::SpriteTextures::screenFormat(renderer),
                                             SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return 0;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xff6a9a3au);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    SDL_DestroyTexture(texture);
    return seconds / frames;
}

void BM_RenderMarket(benchmark::State& state) {
    engine::setConsoleLogLevel(engine::LogLevel::Error);
    engine::registerEngineComponents(engine::ComponentRegistry::global());
    fs::path dataDir = fs::temp_directory_path() / ("vegstall-bench-render-" + std::to_string(getpid()));
    fs::create_directories(dataDir);
    engine::sdl::DisplayOptions options;
    options.offscreen = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    auto display = engine::sdl::SdlDisplay::open(options);
    if (!display) {
        state.SkipWithError("no offscreen display");
        return;
    }
    engine::Vec2 screen = display->screenSize();
    engine::Engine engine({}, VEGSTALL_ASSET_DIR, sdltest::marketServices(dataDir.string()), screen);
    display->attach(engine);
    sdltest::Market market = sdltest::buildMarketPicture(engine);
    for (int i = 0; i < 3; ++i) engine.tick(1.f / 60.f);  // rasterise and upload once, as a running game has
    // VEGSTALL_BENCH_PICTURE=DIR keeps a picture of the screen being measured, to look at.
    if (const char* dir = std::getenv("VEGSTALL_BENCH_PICTURE"); dir && *dir)
        if (auto picture = display->capture())
            engine::writeFile(fs::path(dir) / ("market_" + std::to_string(options.width) + "x" +
                                               std::to_string(options.height) + ".png"),
                              engine::encodePng(*picture));

    double yardstick = yardstickSeconds(*display, 200);
    int frame = 0;
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A countdown and customers walking by, as in play.
        market.labels[9]->setText("自动售卖 " + std::to_string(300 - frame / 60 % 300));
        sdltest::walkFigures(engine, market, frame);
        engine.tick(1.f / 60.f);
        display->present();
        ++frame;
    }
    double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["yardstick_fps"] = yardstick > 0 ? 1.0 / yardstick : 0;
    state.counters["frame/yardstick"] = yardstick > 0 ? perFrame / yardstick : 0;
    state.counters["graphics"] = display->sceneRenderer().drawnGraphics();
    state.counters["layered"] = display->sceneRenderer().layeredGraphics();
    display->detach();
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
}

}  // namespace

BENCHMARK(BM_RenderMarket)
    ->Args({450, 800})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
