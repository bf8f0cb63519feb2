/*
 * Plays sounds on four sources: one for background music, one for interface clicks and two shared
 * by effects. playAudio picks the source, and startPlay loads or restarts the clip on it. While
 * voicePaused is set, both playAudio overloads drop new requests and do not keep them for
 * resumeAudio.
 */
#include "game/frame/MediaManager.h"

#include "engine/app/Engine.h"
#include "engine/asset/Reflect.h"
#include "engine/audio/Audio.h"
#include "game/data/GameUtil.h"

namespace game {

MediaManager::MediaManager() = default;
MediaManager::~MediaManager() = default;

void MediaManager::reflect(engine::Reflect<MediaManager>& r) {
    r.method("playAudio", static_cast<void (MediaManager::*)(const std::string&)>(&MediaManager::playAudio));
}

void MediaManager::awake() {
    engine::AudioBackend& backend = engine::Engine::current().audio();
    bgAudio = backend.createSource();
    uiAudio = backend.createSource();
    effectAudio = backend.createSource();
    effectAudio2 = backend.createSource();
    // Each clip carries its sound's name, so a source can tell whether it already holds that sound.
    clips.clear();
    // Loading in value order from 0 keeps clips[value] the clip of that sound, which startPlay's
    // index relies on.
    for (int value = 0; value < gameAudioTypeCount; ++value)
        clips.push_back(backend.loadClip(std::string(gameAudioTypeName(static_cast<GameAudioType>(value)))));
}

void MediaManager::onDestroy() {
    stopAudio();
}

bool MediaManager::isBgPlaying() const {
    return bgAudio && bgAudio->isPlaying();
}

void MediaManager::playAudio(GameAudioType audioType, bool loop) {
    if (voicePaused) return;
    engine::AudioSource* source = nullptr;
    bool looping = loop;
    switch (audioType) {
        case GameAudioType::bg:
            source = bgAudio.get();
            looping = true;
            break;
        case GameAudioType::click:
            source = uiAudio.get();
            looping = false;
            break;
        // Takes effectAudio2 even when it is busy, unlike the effects below.
        case GameAudioType::auto_call:
            source = effectAudio2.get();
            looping = false;
            break;
        default:
            // Two effects can overlap: the first takes effectAudio2, and a second during it takes
            // effectAudio. With both busy, a third with another name replaces the clip on
            // effectAudio.
            source = effectAudio2 && !effectAudio2->isPlaying() ? effectAudio2.get() : effectAudio.get();
            break;
    }
    startPlay(source, std::string(gameAudioTypeName(audioType)), static_cast<int>(audioType), looping);
}

void MediaManager::playAudio(const std::string& audioName) {
    if (voicePaused) return;
    playAudio(GameUtil::toEnum<GameAudioType>(audioName), false);
}

void MediaManager::startPlay(engine::AudioSource* audio, const std::string& audioName, int index,
                             bool looped) {
    if (!audio) return;
    auto current = audio->clip();
    // A different sound replaces the source's clip; the same one starts again only if it is not
    // playing, so repeated requests do not cut it off.
    if (!current || current->name != audioName) {
        if (index < 0 || index >= static_cast<int>(clips.size())) return;
        audio->setClip(clips[static_cast<std::size_t>(index)]);
        audio->setLoop(looped);
        audio->play();
    } else if (!audio->isPlaying()) {
        audio->play();  // the same clip again; its looping stays as it was
    }
}

void MediaManager::pauseAudio() {
    for (auto* source : {bgAudio.get(), uiAudio.get(), effectAudio.get(), effectAudio2.get()})
        if (source) source->pause();
    voicePaused = true;
}

void MediaManager::resumeAudio() {
    voicePaused = false;
    // Sources that have not been given a clip yet are passed over.
    for (auto* source : {bgAudio.get(), uiAudio.get(), effectAudio.get(), effectAudio2.get()})
        if (source && source->clip()) source->play();
}

void MediaManager::stopAudio() {
    for (auto* source : {bgAudio.get(), uiAudio.get(), effectAudio.get(), effectAudio2.get()})
        if (source) source->stop();
}

}  // namespace game
