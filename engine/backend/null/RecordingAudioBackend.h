// An audio backend that plays nothing and records every call, for tests and headless runs: the
// calls in order as text ("playMusic /full/path loop"), the music state, the playing effects and the
// volumes. Keeps the last kMaxCalls calls. Frame-loop only.
#pragma once

#include "engine/AudioBackend.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    static constexpr size_t kMaxCalls = 4096;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return !m_music.empty() && !m_musicPaused; }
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

    const std::deque<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    const std::string& currentMusic() const { return m_music; } // empty when stopped
    bool isMusicLooping() const { return m_musicLoop; }
    bool isMusicPaused() const { return m_musicPaused; }
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    // Effects started and not stopped, by id: their path and whether they are paused.
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };
    const std::map<unsigned int, Effect>& activeEffects() const { return m_effects; }
    std::vector<std::string> playedEffects() const; // every path passed to playEffect, in order

private:
    void record(std::string call);

    std::deque<std::string> m_calls;
    std::deque<std::string> m_played;
    std::string m_music;
    bool m_musicLoop = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    std::map<unsigned int, Effect> m_effects;
    unsigned int m_nextId = 1;
};

} // namespace engine
