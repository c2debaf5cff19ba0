/*
 * Stands between callers that use sound names and a replaceable backend that works with resolved
 * paths. Names go through the file search first, and a sound that is not found is logged and never
 * reaches the backend. The engine keeps its own clamped copy of both volumes so that they outlast
 * a change of backend. A backend is present from construction on, which is why the calls go
 * through without a null check.
 */
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "null/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float clampVolume(float volume)
{
    // Gives 1 for 1.7 and 0 for -0.2. NaN would pass through clamp, so values that are not finite
    // become 0, positive infinity included.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

} // namespace

AudioEngine& AudioEngine::getInstance()
{
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    // Null selects the recording backend, which keeps m_backend usable.
    m_backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // The new backend knows nothing of earlier volume calls, so the stored values are passed on.
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::reset()
{
    m_musicVolume = 1;
    m_effectsVolume = 1;
    m_backend = std::make_unique<RecordingAudioBackend>();
}

std::string AudioEngine::resolve(const std::string& name) const
{
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty())
        logWarning("AudioEngine: sound %s not found", name.c_str());
    return full;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name)
{
    if (auto path = resolve(name); !path.empty())
        m_backend->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop)
{
    if (auto path = resolve(name); !path.empty())
        m_backend->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) { m_backend->stopMusic(releaseData); }
void AudioEngine::pauseBackgroundMusic() { m_backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { m_backend->resumeMusic(); }
void AudioEngine::rewindBackgroundMusic() { m_backend->rewindMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return m_backend->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    m_musicVolume = clampVolume(volume);
    m_backend->setMusicVolume(m_musicVolume);
}

void AudioEngine::preloadEffect(const std::string& name)
{
    if (auto path = resolve(name); !path.empty())
        m_backend->preloadEffect(path);
}

unsigned int AudioEngine::playEffect(const std::string& name, bool loop)
{
    auto path = resolve(name);
    // 0 means that nothing was started; the calls below that take an id ignore it, so a result can
    // be passed on unchecked.
    return path.empty() ? 0 : m_backend->playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned int id) { if (id) m_backend->stopEffect(id); }
void AudioEngine::pauseEffect(unsigned int id) { if (id) m_backend->pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned int id) { if (id) m_backend->resumeEffect(id); }
void AudioEngine::pauseAllEffects() { m_backend->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { m_backend->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { m_backend->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = clampVolume(volume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

// Resolves the name as preloading and playing do, so that the backend sees the same path.
void AudioEngine::unloadEffect(const std::string& name)
{
    if (auto path = resolve(name); !path.empty())
        m_backend->unloadEffect(path);
}

} // namespace engine
