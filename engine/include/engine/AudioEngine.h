// The game's audio: one background music track and short sound effects, played through a
// pluggable AudioBackend (SDL_mixer on the desktop, the recording backend in tests and headless
// runs, which is also the default until the host installs another).
//
// Names are resolved along the search paths; a missing file is logged and nothing plays (an
// effect then returns id 0). Volumes are clamped to 0 ... 1 and kept here, so a new backend gets
// the current ones. "Playing" means playing and not paused. Frame-loop only.
#pragma once

#include "engine/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Takes ownership; null returns to a fresh recording backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *m_backend; }

    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);

    void preloadEffect(const std::string& name);
    unsigned int playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);
    void unloadEffect(const std::string& name);

    // Back to a fresh recording backend and full volumes (tests only).
    void reset();

private:
    AudioEngine();

    std::string resolve(const std::string& name) const; // empty, logged, when missing

    std::unique_ptr<AudioBackend> m_backend;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

} // namespace engine
