#include "engine/backend/sdl/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
constexpr int kShippedRate = 22050;
}

// What the backend and its sources share: the open mixer, the loaded chunks and the channels in use.
// Sources may outlive the backend (they are owned by components), so the mixer closes with the last.
struct MixerAudioBackend::Shared {
    // A clip's samples are read and converted to the mixer's format when it is first played: a
    // start-up that names every sound of the game reads none of them, and sounds never played cost
    // no memory.
    struct Samples {
        std::string path;  // empty: the name was refused or the file is not a usable WAV
        Mix_Chunk* chunk = nullptr;
        bool tried = false;
    };
    std::map<const AudioClip*, Samples> chunks;
    std::vector<bool> channelsInUse;

    ~Shared() {
        Mix_HaltChannel(-1);
        for (auto& [clip, samples] : chunks)
            if (samples.chunk) Mix_FreeChunk(samples.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int takeChannel() {
        for (std::size_t i = 0; i < channelsInUse.size(); ++i)
            if (!channelsInUse[i]) {
                channelsInUse[i] = true;
                return static_cast<int>(i);
            }
        channelsInUse.push_back(true);
        Mix_AllocateChannels(static_cast<int>(channelsInUse.size()));
        return static_cast<int>(channelsInUse.size() - 1);
    }
    void giveBack(int channel) {
        Mix_HaltChannel(channel);
        if (channel >= 0 && static_cast<std::size_t>(channel) < channelsInUse.size())
            channelsInUse[static_cast<std::size_t>(channel)] = false;
    }
    // The samples loaded so far (nullptr before the first play or when unreadable).
    Mix_Chunk* chunk(const AudioClip* clip) {
        auto found = chunks.find(clip);
        return found == chunks.end() ? nullptr : found->second.chunk;
    }
    // The samples, read now if they were not yet; nullptr (logged once) when unreadable.
    Mix_Chunk* load(const AudioClip* clip) {
        auto found = chunks.find(clip);
        if (found == chunks.end()) return nullptr;
        Samples& samples = found->second;
        if (!samples.tried && !samples.path.empty()) {
            samples.tried = true;
            samples.chunk = Mix_LoadWAV(samples.path.c_str());
            if (!samples.chunk)
                logWarn(fmt::format("sound {} cannot be read: {}", clip->name, Mix_GetError()));
        }
        return samples.chunk;
    }
};

namespace {

class MixerAudioSource final : public AudioSource {
  public:
    explicit MixerAudioSource(std::shared_ptr<MixerAudioBackend::Shared> shared)
        : shared_(std::move(shared)), channel_(shared_->takeChannel()) {}
    ~MixerAudioSource() override { shared_->giveBack(channel_); }

    void setClip(std::shared_ptr<const AudioClip> clip) override {
        stop();
        clip_ = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& clip() const override { return clip_; }
    void setLoop(bool loop) override { loop_ = loop; }
    bool loop() const override { return loop_; }

    void play() override {
        if (!clip_) return;
        if (paused_) {
            Mix_Resume(channel_);
            paused_ = false;
            return;
        }
        Mix_Chunk* chunk = shared_->load(clip_.get());
        if (!chunk) return;  // unreadable clip: logged when loaded
        if (Mix_PlayChannel(channel_, chunk, loop_ ? -1 : 0) < 0)
            logWarn(fmt::format("sound {} cannot be played: {}", clip_->name, Mix_GetError()));
    }
    void pause() override {
        if (!isPlaying()) return;
        Mix_Pause(channel_);
        paused_ = true;
    }
    void stop() override {
        Mix_HaltChannel(channel_);
        paused_ = false;
    }
    bool isPlaying() const override {
        if (!clip_ || paused_) return false;
        Mix_Chunk* chunk = shared_->chunk(clip_.get());
        return chunk && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk;
    }

  private:
    std::shared_ptr<MixerAudioBackend::Shared> shared_;
    int channel_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MixerAudioBackend::open(const std::string& assetRoot,
                                                      std::function<double()> nowSeconds) {
    auto silent = [&](const std::string& why) -> std::unique_ptr<AudioBackend> {
        logWarn(fmt::format("no sound ({}); the game runs silent", why));
        return std::make_unique<SilentAudioBackend>(assetRoot, std::move(nowSeconds));
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    // The game's sounds are shipped at 22050 Hz: mixing at their own rate leaves nothing to resample
    // when they are read, and their samples take half the memory they would at 44100 Hz.
    if (Mix_OpenAudio(kShippedRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(why);
    }
    Mix_AllocateChannels(0);
    return std::unique_ptr<AudioBackend>(new MixerAudioBackend(assetRoot, std::make_shared<Shared>()));
}

MixerAudioBackend::MixerAudioBackend(std::string assetRoot, std::shared_ptr<Shared> shared)
    : assetRoot_(std::move(assetRoot)), shared_(std::move(shared)) {}

MixerAudioBackend::~MixerAudioBackend() = default;

std::unique_ptr<AudioSource> MixerAudioBackend::createSource() {
    return std::make_unique<MixerAudioSource>(shared_);
}

std::shared_ptr<const AudioClip> MixerAudioBackend::loadClip(const std::string& name) {
    auto found = clips_.find(name);
    if (found != clips_.end()) return found->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    bool safeName = !name.empty() && name.find('/') == std::string::npos &&
                    name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
    clip->path = safeName ? assetRoot_ + "/Audio/" + name + ".wav" : std::string();
    // The length comes from the file's header; the samples are read at the first play.
    std::optional<double> length;
    if (safeName) {
        std::ifstream in(clip->path, std::ios::binary);
        length = wavLengthSeconds(in);
    }
    if (length)
        clip->lengthSeconds = static_cast<float>(*length);
    else
        logWarn(fmt::format("sound {} cannot be read{}", name, safeName ? ": not a usable WAV file" : ""));
    shared_->chunks[clip.get()] = Shared::Samples{length ? clip->path : std::string(), nullptr, false};
    clips_.emplace(name, clip);
    return clip;
}

}  // namespace engine::sdl
