#pragma once
// Sound clips by name and the sources that play them. The game only ever asks whether a source is
// playing, so a backend without a sound device can still answer truthfully by clip length.
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    float lengthSeconds = 0;
    std::string path;
};

class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Giving a source a clip stops whatever it was playing.
    virtual void setClip(std::shared_ptr<const AudioClip> clip) = 0;
    virtual const std::shared_ptr<const AudioClip>& clip() const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool loop() const = 0;
    // From the start, or from where it was paused; without a clip nothing happens.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // False while paused and once a clip that does not loop has run out.
    virtual bool isPlaying() const = 0;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioSource> createSource() = 0;
    // Never null: a clip that cannot be read still comes back (and is logged) so the game keeps running.
    virtual std::shared_ptr<const AudioClip> loadClip(const std::string& name) = 0;
    // Called once per frame by the engine loop.
    virtual void update() {}
};

}  // namespace engine
