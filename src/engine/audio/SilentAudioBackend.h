#pragma once
// Audio for machines without a sound device, and for tests: nothing is heard, but every source knows
// whether it would still be playing, measured by its clip's length against the game clock.
#include <functional>
#include <map>
#include <string>

#include "engine/audio/Audio.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
  public:
    // Clips are read from <assetRoot>/Audio/<name>.wav; `nowSeconds` is the clock sources measure by.
    SilentAudioBackend(std::string assetRoot, std::function<double()> nowSeconds);

    std::unique_ptr<AudioSource> createSource() override;
    std::shared_ptr<const AudioClip> loadClip(const std::string& name) override;

    // Length given to clips whose file is missing or unreadable.
    static constexpr float fallbackLengthSeconds = 1.0f;

  private:
    std::string assetRoot_;
    std::shared_ptr<std::function<double()>> nowSeconds_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
