#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {
// While reads are held, the reading threads wait before each file (see SdlAudioBackend::holdReads).
struct ReadGate {
    std::mutex mutex;
    std::condition_variable open;
    bool held = false;
};
ReadGate& readGate() {
    static auto* gate = new ReadGate;  // never destroyed: reading threads may outlive static destruction
    return *gate;
}

// The game's sounds are shipped at 22050 Hz: mixing at their own rate leaves nothing to resample when
// they are read, and their samples take half the memory they would at 44100 Hz.
constexpr int kShippedRate = 22050;
constexpr int kChannels = 2;
}  // namespace

// What the backend and its sources share: the open device, the loaded samples and the voices. Sources
// may outlive the backend (they are owned by components), so the device closes with the last of them.
// The device's thread reads the voices; every change to them holds the device lock.
struct SdlAudioBackend::Shared {
    // A clip's samples are read and converted to the device's format when it is first played, on a
    // thread of its own: a start-up that names every sound of the game reads none of them, sounds never
    // played cost no memory, and the first frame does not wait for the music to be read. A voice played
    // before its samples are in starts from their beginning when they arrive.
    struct Samples {
        std::string path;               // empty: the name was refused or the file is not a usable WAV
        std::vector<std::int16_t> pcm;  // interleaved stereo at kShippedRate; written under the lock
        bool loaded = false;            // these two written under the device lock
        bool unreadable = false;
        bool tried = false;  // the main thread's: a read was asked for
    };
    // One source's playback. `pcm` is null when the voice is silent (stopped, or a one-shot ended).
    struct Voice {
        const std::vector<std::int16_t>* pcm = nullptr;
        const AudioClip* waitingFor = nullptr;  // played before its samples were read
        std::size_t position = 0;
        bool loop = false;
        bool paused = false;
        bool inUse = false;
    };
    SDL_AudioDeviceID device = 0;
    std::map<const AudioClip*, Samples> chunks;  // map nodes keep the samples where the voices point
    std::vector<Voice> voices;

    // The reading thread and what it has been asked to read, in order.
    struct Read {
        const AudioClip* clip;
        Samples* samples;
        std::string path;
        std::string name;
    };
    std::mutex readsMutex;
    std::condition_variable readsWake;
    std::deque<Read> reads;
    std::atomic<bool> stopping = false;
    std::thread reader;

    ~Shared() {
        {
            std::lock_guard lock(readsMutex);
            stopping = true;
        }
        readsWake.notify_all();
        { std::lock_guard lock(readGate().mutex); }
        readGate().open.notify_all();
        if (reader.joinable()) reader.join();
        if (device) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    class Lock {
      public:
        explicit Lock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
        ~Lock() { SDL_UnlockAudioDevice(device_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        SDL_AudioDeviceID device_;
    };

    static void mix(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<Shared*>(userdata);
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        std::size_t count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
        std::vector<std::int32_t>& sum = self->mixBuffer;
        sum.assign(count, 0);
        for (Voice& voice : self->voices) {
            if (!voice.pcm || voice.paused || voice.pcm->empty()) continue;
            const std::vector<std::int16_t>& pcm = *voice.pcm;
            for (std::size_t i = 0; i < count; ++i) {
                if (voice.position >= pcm.size()) {
                    if (!voice.loop) {
                        voice.pcm = nullptr;  // a one-shot ends with its last sample
                        break;
                    }
                    voice.position = 0;
                }
                sum[i] += pcm[voice.position++];
            }
        }
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], INT16_MIN, INT16_MAX));
    }
    std::vector<std::int32_t> mixBuffer;  // the device thread's scratch

    std::size_t takeVoice() {
        Lock lock(device);
        for (std::size_t i = 0; i < voices.size(); ++i)
            if (!voices[i].inUse) {
                voices[i] = Voice{};
                voices[i].inUse = true;
                return i;
            }
        voices.push_back(Voice{});
        voices.back().inUse = true;
        return voices.size() - 1;
    }
    void giveBack(std::size_t voice) {
        Lock lock(device);
        voices[voice] = Voice{};
    }
    // The samples loaded so far (nullptr before they are read or when unreadable). Holds the lock.
    const std::vector<std::int16_t>* chunk(const AudioClip* clip) const {
        auto found = chunks.find(clip);
        return found == chunks.end() || !found->second.loaded ? nullptr : &found->second.pcm;
    }
    // Asks for the clip's samples to be read unless that was asked before; false when the clip has none
    // to read (its name was refused or its file is not a usable WAV).
    bool request(const AudioClip* clip) {
        auto found = chunks.find(clip);
        if (found == chunks.end() || found->second.path.empty()) return false;
        Samples& samples = found->second;
        if (samples.tried) return true;
        samples.tried = true;
        Read read{clip, &samples, samples.path, clip->name};
        {
            std::lock_guard lock(readsMutex);
            if (!reader.joinable()) {
                try {
                    reader = std::thread([this] { readLoop(); });
                } catch (const std::system_error&) {
                    // No thread to spare: read it here.
                }
            }
            if (reader.joinable()) {
                reads.push_back(std::move(read));
                readsWake.notify_one();
                return true;
            }
        }
        finishRead(read);
        return true;
    }
    void readLoop() {
        for (;;) {
            Read read;
            {
                std::unique_lock lock(readsMutex);
                readsWake.wait(lock, [&] { return stopping || !reads.empty(); });
                if (stopping) return;
                read = std::move(reads.front());
                reads.pop_front();
            }
            {
                ReadGate& gate = readGate();
                std::unique_lock lock(gate.mutex);
                gate.open.wait(lock, [&] { return !gate.held || stopping; });
                if (stopping) return;
            }
            finishRead(read);
        }
    }
    // Reads the file, then hands the samples to the voices waiting for them.
    void finishRead(const Read& read) {
        std::optional<std::vector<std::int16_t>> pcm = readWav(read.path);
        if (!pcm) logWarn(fmt::format("sound {} cannot be read: {}", read.name, SDL_GetError()));
        Lock lock(device);
        if (pcm) {
            read.samples->pcm = std::move(*pcm);
            read.samples->loaded = true;
        } else {
            read.samples->unreadable = true;
        }
        for (Voice& voice : voices)
            if (voice.waitingFor == read.clip) {
                voice.waitingFor = nullptr;
                voice.pcm = pcm ? &read.samples->pcm : nullptr;
                voice.position = 0;
            }
    }

    // A WAV file converted to the device's format, or nothing (SDL_GetError says why).
    static std::optional<std::vector<std::int16_t>> readWav(const std::string& path) {
        SDL_AudioSpec fileFormat;
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(path.c_str(), &fileFormat, &data, &length)) return std::nullopt;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_S16SYS,
                              kChannels, kShippedRate) < 0) {
            SDL_FreeWAV(data);
            return std::nullopt;
        }
        std::vector<Uint8> work(static_cast<std::size_t>(length) *
                                static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::copy(data, data + length, work.begin());
        SDL_FreeWAV(data);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
        std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
        std::vector<std::int16_t> pcm(bytes / sizeof(std::int16_t));
        std::copy(work.data(), work.data() + pcm.size() * sizeof(std::int16_t),
                  reinterpret_cast<Uint8*>(pcm.data()));
        return pcm;
    }
};

namespace {

class SdlAudioSource final : public AudioSource {
  public:
    explicit SdlAudioSource(std::shared_ptr<SdlAudioBackend::Shared> shared)
        : shared_(std::move(shared)), voice_(shared_->takeVoice()) {}
    ~SdlAudioSource() override { shared_->giveBack(voice_); }

    void setClip(std::shared_ptr<const AudioClip> clip) override {
        stop();
        clip_ = std::move(clip);
    }
    const std::shared_ptr<const AudioClip>& clip() const override { return clip_; }
    void setLoop(bool loop) override {
        loop_ = loop;
        SdlAudioBackend::Shared::Lock lock(shared_->device);
        shared_->voices[voice_].loop = loop;
    }
    bool loop() const override { return loop_; }

    void play() override {
        if (!clip_) return;
        if (paused_) {
            SdlAudioBackend::Shared::Lock lock(shared_->device);
            shared_->voices[voice_].paused = false;
            paused_ = false;
            return;
        }
        if (!shared_->request(clip_.get())) return;  // nothing to play: logged when the clip was named
        SdlAudioBackend::Shared::Lock lock(shared_->device);
        const SdlAudioBackend::Shared::Samples& samples = shared_->chunks.at(clip_.get());
        auto& voice = shared_->voices[voice_];
        voice.pcm = samples.loaded ? &samples.pcm : nullptr;  // playing again starts over
        // Still being read: it starts when the samples arrive (an unreadable clip stays silent).
        voice.waitingFor = samples.loaded || samples.unreadable ? nullptr : clip_.get();
        voice.position = 0;
        voice.loop = loop_;
        voice.paused = false;
    }
    void pause() override {
        if (!isPlaying()) return;
        SdlAudioBackend::Shared::Lock lock(shared_->device);
        shared_->voices[voice_].paused = true;
        paused_ = true;
    }
    void stop() override {
        SdlAudioBackend::Shared::Lock lock(shared_->device);
        auto& voice = shared_->voices[voice_];
        voice.pcm = nullptr;
        voice.waitingFor = nullptr;
        voice.paused = false;
        paused_ = false;
    }
    bool isPlaying() const override {
        if (!clip_ || paused_) return false;
        SdlAudioBackend::Shared::Lock lock(shared_->device);
        const auto& voice = shared_->voices[voice_];
        if (voice.waitingFor == clip_.get()) return true;  // its samples are being read
        const std::vector<std::int16_t>* pcm = shared_->chunk(clip_.get());
        return pcm && voice.pcm == pcm;
    }

  private:
    std::shared_ptr<SdlAudioBackend::Shared> shared_;
    std::size_t voice_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::open(const std::string& assetRoot,
                                                    std::function<double()> nowSeconds) {
    auto silent = [&](const std::string& why) -> std::unique_ptr<AudioBackend> {
        logWarn(fmt::format("no sound ({}); the game runs silent", why));
        return std::make_unique<SilentAudioBackend>(assetRoot, std::move(nowSeconds));
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    auto shared = std::make_shared<Shared>();  // quits the audio subsystem if the device fails
    SDL_AudioSpec want{};
    want.freq = kShippedRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &Shared::mix;
    want.userdata = shared.get();
    // No changes allowed: SDL converts to what the hardware takes, so the mixer always sees its format.
    shared->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!shared->device) return silent(SDL_GetError());
    SDL_PauseAudioDevice(shared->device, 0);
    return std::unique_ptr<AudioBackend>(new SdlAudioBackend(assetRoot, std::move(shared)));
}

void SdlAudioBackend::holdReads() {
    std::lock_guard lock(readGate().mutex);
    readGate().held = true;
}

void SdlAudioBackend::releaseReads() {
    {
        std::lock_guard lock(readGate().mutex);
        readGate().held = false;
    }
    readGate().open.notify_all();
}

SdlAudioBackend::SdlAudioBackend(std::string assetRoot, std::shared_ptr<Shared> shared)
    : assetRoot_(std::move(assetRoot)), shared_(std::move(shared)) {}

SdlAudioBackend::~SdlAudioBackend() = default;

std::unique_ptr<AudioSource> SdlAudioBackend::createSource() {
    return std::make_unique<SdlAudioSource>(shared_);
}

std::shared_ptr<const AudioClip> SdlAudioBackend::loadClip(const std::string& name) {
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
    shared_->chunks[clip.get()] = Shared::Samples{length ? clip->path : std::string(), {}, false, false};
    clips_.emplace(name, clip);
    return clip;
}

}  // namespace engine::sdl
