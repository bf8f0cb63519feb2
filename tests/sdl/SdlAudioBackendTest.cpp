// Sound mixed on SDL's own audio device, here the dummy driver (it plays in real time without speakers),
// and the fall back to silence when no device opens.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/backend/sdl/SdlAudioBackend.h"

namespace {

class AudioDriver {
  public:
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

bool waitUntil(const std::function<bool()>& condition, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(SdlAudioBackend, PlaysClipsByNameOnTheirOwnSources) {
    AudioDriver driver("dummy");
    auto audio = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    ASSERT_TRUE(dynamic_cast<engine::sdl::SdlAudioBackend*>(audio.get()));

    auto click = audio->loadClip("click");
    EXPECT_EQ(audio->loadClip("click"), click);  // loaded once
    EXPECT_NEAR(click->lengthSeconds, 0.09f, 0.01f);
    auto bg = audio->loadClip("bg");
    EXPECT_GT(bg->lengthSeconds, 5.f);

    auto ui = audio->createSource();
    auto music = audio->createSource();
    EXPECT_FALSE(ui->isPlaying());
    ui->play();  // no clip yet: nothing
    EXPECT_FALSE(ui->isPlaying());
    ui->setClip(click);
    ui->play();
    EXPECT_TRUE(ui->isPlaying());
    music->setClip(bg);
    music->setLoop(true);
    music->play();  // the samples are read now, at the first play
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(waitUntil([&] { return !ui->isPlaying(); }, 2.0)) << "a one-shot click ends by its length";
    EXPECT_TRUE(music->isPlaying());

    auto loopedClick = audio->createSource();  // a looping clip keeps playing past its length
    loopedClick->setClip(click);
    loopedClick->setLoop(true);
    loopedClick->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(loopedClick->isPlaying());
    loopedClick->setLoop(false);  // and ends by its length once the loop is dropped
    EXPECT_TRUE(waitUntil([&] { return !loopedClick->isPlaying(); }, 2.0));

    music->pause();
    EXPECT_FALSE(music->isPlaying());
    music->play();  // resumes
    EXPECT_TRUE(music->isPlaying());
    music->setClip(click);  // a new clip stops the old one
    EXPECT_FALSE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
}

// The samples are read on a thread of their own: a voice counts as playing while they are read, and
// what was done to it meanwhile holds when they arrive.
TEST(SdlAudioBackend, WhatIsDoneWhileTheSamplesAreReadHoldsWhenTheyArrive) {
    AudioDriver driver("dummy");
    auto audio = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    auto stopped = audio->createSource();
    auto paused = audio->createSource();
    auto playing = audio->createSource();
    auto bg = audio->loadClip("bg");
    for (auto* source : {stopped.get(), paused.get(), playing.get()}) {
        source->setClip(bg);
        source->play();
        EXPECT_TRUE(source->isPlaying());
    }
    stopped->stop();
    paused->pause();
    auto click = audio->loadClip("click");
    playing->setClip(click);  // another clip before the first one's samples are in
    playing->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // bg is read by now; click has ended
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_FALSE(paused->isPlaying());
    EXPECT_FALSE(playing->isPlaying()) << "the click ended by its length; bg did not take its voice";
    paused->play();
    EXPECT_TRUE(paused->isPlaying()) << "resumed once its samples are in";
}

TEST(SdlAudioBackend, HeldReadsWaitUntilReleased) {
    AudioDriver driver("dummy");
    auto audio = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    ASSERT_TRUE(dynamic_cast<engine::sdl::SdlAudioBackend*>(audio.get()));
    engine::sdl::SdlAudioBackend::holdReads();
    auto ui = audio->createSource();
    ui->setClip(audio->loadClip("click"));
    ui->play();
    // Read, the 0.09 s click would be over by now; held, it waits for its samples.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(ui->isPlaying());
    engine::sdl::SdlAudioBackend::releaseReads();
    EXPECT_TRUE(waitUntil([&] { return !ui->isPlaying(); }, 2.0)) << "read once released, then played out";
}

TEST(SdlAudioBackend, UnreadableOrStrangeClipNamesStaySilent) {
    AudioDriver driver("dummy");
    auto audio = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [] { return 0.0; });
    auto source = audio->createSource();
    for (const char* name : {"no_such_sound", "../prefabs/Global", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        auto clip = audio->loadClip(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->lengthSeconds, 0.f);
        source->setClip(clip);
        source->play();
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST(SdlAudioBackend, NoSoundDeviceFallsBackToSilence) {
    AudioDriver driver("no-such-driver");
    double now = 0;
    auto audio = engine::sdl::SdlAudioBackend::open(VEGSTALL_ASSET_DIR, [&] { return now; });
    ASSERT_TRUE(dynamic_cast<engine::SilentAudioBackend*>(audio.get()));
    auto source = audio->createSource();
    source->setClip(audio->loadClip("reward1"));
    source->play();
    EXPECT_TRUE(source->isPlaying());
    now = 5;
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
