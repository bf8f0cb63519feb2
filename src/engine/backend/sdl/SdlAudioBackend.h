#pragma once
// Sound mixed on SDL's own audio device: every source is one voice of a small mixer, clips are WAV
// files under <assetRoot>/Audio. open() falls back to the silent backend when no sound device can be
// opened, so a machine without sound still runs the game with the same "is playing" answers.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine::sdl {

class SdlAudioBackend final : public AudioBackend {
  public:
    // The SDL backend, or a SilentAudioBackend (logged) when no sound device opens.
    static std::unique_ptr<AudioBackend> open(const std::string& assetRoot,
                                              std::function<double()> nowSeconds);
    ~SdlAudioBackend() override;

    // Sound files are read on a thread of their own when first played. While reads are held (the first
    // frame is being drawn: nothing plays before it is out, and reading a piece of music there means
    // fresh megabytes faulted in beside the frame's own), they wait; releasing them reads what was asked
    // for meanwhile, in order. For every backend of the process.
    static void holdReads();
    static void releaseReads();

    std::unique_ptr<AudioSource> createSource() override;
    std::shared_ptr<const AudioClip> loadClip(const std::string& name) override;

    struct Shared;

  private:
    SdlAudioBackend(std::string assetRoot, std::shared_ptr<Shared> shared);
    std::string assetRoot_;
    std::shared_ptr<Shared> shared_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine::sdl
