// The audio backend on SDL_mixer: one music stream (Mix_Music) and effects on mixer channels
// (Mix_Chunk, loaded once per path and kept until unloaded). Opens the audio device when made; when
// that fails (no sound card and no SDL_AUDIODRIVER=dummy) it logs once and every call does nothing.
// Effect ids map to channels; an id whose channel was since reused by another effect is ignored.
// Frame-loop only.
#pragma once

#include "engine/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool isReady() const { return m_ready; }

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    // The channel an effect id still plays on, or -1.
    int channelOf(unsigned int id) const;

private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    bool m_ready = false;
    std::map<std::string, _Mix_Music*> m_music; // owned
    std::map<std::string, Mix_Chunk*> m_chunks; // owned
    std::vector<unsigned int> m_channelOwner;   // effect id last started on each channel
    std::vector<Mix_Chunk*> m_channelChunk;
    unsigned int m_nextId = 1;
    int m_effectsVolume = 128;
};

} // namespace engine
