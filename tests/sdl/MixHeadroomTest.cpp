// A busy minute at the stall: the music plays while customers pay one after another (reward chimes
// and coins on both effect sources, clicks on the interface source). SDL's disk audio driver writes the
// mixer's real output to a file, and not one sample of it may sit at full scale: the game's sounds are
// levelled so that the four sources together stay below it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "MarketPicture.h"
#include "engine/app/Engine.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/scene/Scene.h"
#include "game/frame/GameAudioType.h"
#include "game/frame/MediaManager.h"

namespace {

namespace fs = std::filesystem;

struct MixReport {
    std::size_t samples = 0;
    std::size_t atFullScale = 0;
    int loudest = 0;
};

MixReport readMix(const fs::path& file) {
    MixReport report;
    std::ifstream in(file, std::ios::binary);
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        ++report.samples;
        int magnitude = sample < 0 ? -static_cast<int>(sample) : static_cast<int>(sample);
        report.loudest = std::max(report.loudest, magnitude);
        if (magnitude >= 32767) ++report.atFullScale;
    }
    return report;
}

TEST(MixHeadroom, ABurstOfPaymentsOverTheMusicNeverClips) {
    fs::path dir = fs::temp_directory_path() / ("vegstall-mix-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path output = dir / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        engine::EngineServices services = sdltest::marketServices(dir.string());
        services.audio = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [] { return 0.0; });
        ASSERT_TRUE(dynamic_cast<engine::sdl::SdlAudioBackend*>(services.audio.get()));
        engine::Engine engine({}, VEGSTALL_ASSET_DIR, std::move(services), {450, 800});
        auto* media = engine.scene().createNode("Media")->addComponent<game::MediaManager>();
        ASSERT_TRUE(media->effectAudio);
        media->playAudio(game::GameAudioType::bg, true);
        // Every 60 ms another sound of a payment, the louder ones twice over so both effect sources
        // and the interface source are busy at the same moments as the music.
        const game::GameAudioType burst[] = {game::GameAudioType::reward1, game::GameAudioType::reward2,
                                             game::GameAudioType::yuanbao, game::GameAudioType::pick,
                                             game::GameAudioType::reward2, game::GameAudioType::drawSuccess};
        for (int step = 0; step < 30; ++step) {
            media->playAudio(burst[step % 6], false);
            media->playAudio(burst[(step + 3) % 6], false);
            media->playAudio(game::GameAudioType::click, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the sound device's own time
        }
        media->stopAudio();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    MixReport mix = readMix(output);
    EXPECT_GT(mix.samples, 44100u);  // about two seconds of stereo were written
    EXPECT_GT(mix.loudest, 32767 / 4) << "the burst was barely audible";
    EXPECT_EQ(mix.atFullScale, 0u) << "loudest sample " << mix.loudest;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
