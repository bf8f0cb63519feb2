#pragma once
// Sound through SDL_mixer: every source owns one mixer channel, clips are WAV files under
// <assetRoot>/Audio. open() falls back to the silent backend when no sound device can be opened, so
// a machine without sound still runs the game with the same "is playing" answers.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class MixerAudioBackend final : public AudioBackend {
  public:
    // The mixer backend, or a SilentAudioBackend (logged) when the device or the mixer fails.
    static std::unique_ptr<AudioBackend> open(const std::string& assetRoot,
                                              std::function<double()> nowSeconds);
    ~MixerAudioBackend() override;

    std::unique_ptr<AudioSource> createSource() override;
    std::shared_ptr<const AudioClip> loadClip(const std::string& name) override;

    struct Shared;

  private:
    MixerAudioBackend(std::string assetRoot, std::shared_ptr<Shared> shared);
    std::string assetRoot_;
    std::shared_ptr<Shared> shared_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine::sdl
