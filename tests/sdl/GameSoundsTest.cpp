// Every sound of the catalogue is there, under its exact name, and the SDL mixer and the silent backend
// agree on how long it plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "game/frame/GameAudioType.h"

namespace {

TEST(GameSounds, EverySoundOfTheCatalogueIsAWavOfSensibleLength) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(dynamic_cast<engine::sdl::SdlAudioBackend*>(mixer.get()));
    engine::SilentAudioBackend silent(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    for (int i = 0; i < game::gameAudioTypeCount; ++i) {
        std::string name(game::gameAudioTypeName(static_cast<game::GameAudioType>(i)));
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::string(VEGSTALL_ASSET_DIR) + "/Audio/" + name + ".wav"));
        float played = mixer->loadClip(name)->lengthSeconds;
        float measured = silent.loadClip(name)->lengthSeconds;
        EXPECT_GT(played, 0.05f);
        // Effects are short, a spoken tutorial line takes a few seconds, the tune loops.
        const float longest = name == "bg" ? 60.f : name.rfind("guide", 0) == 0 ? 12.f : 3.f;
        EXPECT_LT(played, longest);
        EXPECT_NEAR(played, measured, 0.02f);
    }
    EXPECT_GT(mixer->loadClip("bg")->lengthSeconds, 8.f);
}

}  // namespace
