#pragma once
// The game's music and sound effects on four sound sources, with one switch that pauses and resumes
// everything. Lives on the global controller's object.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/frame/GameAudioType.h"

namespace engine {
class AudioSource;
struct AudioClip;
template <class T>
class Reflect;
}  // namespace engine

namespace game {

class MediaManager : public engine::Component {
  public:
    MediaManager();
    ~MediaManager() override;

    std::unique_ptr<engine::AudioSource> bgAudio, uiAudio, effectAudio, effectAudio2;
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;  // indexed by GameAudioType value

    void playAudio(GameAudioType audioType, bool loop);
    void playAudio(const std::string& audioName);
    void startPlay(engine::AudioSource* audio, const std::string& audioName, int index, bool looped);
    void pauseAudio();
    void resumeAudio();
    void stopAudio();

    bool isVoicePaused() const { return voicePaused; }
    bool isBgPlaying() const;

    void awake() override;
    void onDestroy() override;
    static void reflect(engine::Reflect<MediaManager>& r);

  private:
    bool voicePaused = false;
};

}  // namespace game
