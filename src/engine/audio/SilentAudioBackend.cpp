/*
 * Plays nothing but keeps time: a source notes the clock reading at which its clip began and works
 * out from it whether the clip would still sound. Nothing changes state when a clip runs out;
 * isPlaying() compares the elapsed time with the clip's length on each call. The backend takes
 * lengths from WAV headers, keeps clips by name, and shares ownership of one clock function with
 * its sources, so a source does not need the backend object to tell the time.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class SilentAudioSource : public AudioSource {
  public:
    explicit SilentAudioSource(std::shared_ptr<std::function<double()>> now) : now_(std::move(now)) {}

    void setClip(std::shared_ptr<const AudioClip> clip) override {
        state_ = State::Stopped;
        clip_ = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& clip() const override { return clip_; }

    void setLoop(bool loop) override {
        // Turning looping off mid-play lets the current round finish rather than ending at once.
        if (loop_ && !loop && state_ == State::Playing) startedAt_ = now() - position();
        // Set only after position() has run, since that wraps only while loop_ is true. With a 2 s
        // clip started at 10 and looping turned off at 15, the position is 1, the start moves to
        // 14 and the clip ends at 16.
        loop_ = loop;
    }
    bool loop() const override { return loop_; }

    void play() override {
        if (!clip_) return;
        // Moving the start back by the paused offset lets the elapsed time carry on from there. In
        // the other states, playing included, the clip starts again from zero.
        if (state_ == State::Paused) {
            startedAt_ = now() - pausedAt_;
        } else {
            startedAt_ = now();
        }
        state_ = State::Playing;
    }

    void pause() override {
        // A clip that has run out is still in state Playing, hence the call to isPlaying():
        // pausing it does nothing, and the next play() starts from zero.
        if (!isPlaying()) return;
        pausedAt_ = position();
        state_ = State::Paused;
    }

    void stop() override { state_ = State::Stopped; }

    bool isPlaying() const override {
        if (state_ != State::Playing || !clip_) return false;
        return loop_ || now() - startedAt_ < clip_->lengthSeconds;
    }

  private:
    enum class State { Stopped, Playing, Paused };

    double now() const { return (*now_)(); }

    // Seconds into the clip; a looping source wraps around.
    double position() const {
        const double elapsed = now() - startedAt_;
        const double length = clip_ ? clip_->lengthSeconds : 0.0;
        if (!loop_ || length <= 0) return elapsed;
        return std::fmod(elapsed, length);
    }

    std::shared_ptr<std::function<double()>> now_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    State state_ = State::Stopped;
    double startedAt_ = 0;
    double pausedAt_ = 0;
};

}  // namespace

SilentAudioBackend::SilentAudioBackend(std::string assetRoot, std::function<double()> nowSeconds)
    : assetRoot_(std::move(assetRoot)),
      nowSeconds_(std::make_shared<std::function<double()>>(std::move(nowSeconds))) {}

std::unique_ptr<AudioSource> SilentAudioBackend::createSource() {
    return std::make_unique<SilentAudioSource>(nowSeconds_);
}

std::shared_ptr<const AudioClip> SilentAudioBackend::loadClip(const std::string& name) {
    if (const auto cached = clips_.find(name); cached != clips_.end()) return cached->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->path = (std::filesystem::path(assetRoot_) / "Audio" / (name + ".wav")).string();
    std::ifstream file(clip->path, std::ios::binary);
    const std::optional<double> length = file ? wavLengthSeconds(file) : std::nullopt;
    if (length && std::isfinite(*length)) {
        clip->lengthSeconds = static_cast<float>(*length);
    } else {
        logf(LogLevel::Warn, "audio clip {} is missing or not a readable WAV ({}); treating it as {} s long",
             name, clip->path, fallbackLengthSeconds);
        clip->lengthSeconds = fallbackLengthSeconds;
    }
    // Fallback clips are kept too, so this backend looks for a missing file and logs it once per
    // name.
    clips_.emplace(name, clip);
    return clip;
}

}  // namespace engine
