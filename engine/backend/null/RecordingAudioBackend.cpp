/*
 * Plays no sound: each request becomes a line of text in a bounded log, and preload and play
 * requests report success whatever the path. Beside the log it tracks what would be sounding,
 * namely the current music with its pause flag and the looping effects by id. Requests that find
 * nothing to act on are still logged but leave that state alone.
 */
#include "null/RecordingAudioBackend.h"

#include <cstdio>

namespace engine {

namespace {

std::string volumeText(float volume)
{
    // Two decimals give stable text: 0.5 becomes "0.50". The volume members keep the exact value.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", volume);
    return buffer;
}

} // namespace

void RecordingAudioBackend::record(std::string call)
{
    // The oldest line goes first, so the log holds the latest kMaxCalls.
    if (m_calls.size() >= kMaxCalls)
        m_calls.pop_front();
    m_calls.push_back(std::move(call));
}

bool RecordingAudioBackend::preloadMusic(const std::string& path)
{
    record("preloadMusic " + path);
    return true;
}

// Replaces the current music without a stopMusic line, and starts unpaused even if the last music
// was paused.
bool RecordingAudioBackend::playMusic(const std::string& path, bool loop)
{
    record("playMusic " + path + (loop ? " loop" : " once"));
    m_music = path;
    m_musicLoop = loop;
    m_musicPaused = false;
    return true;
}

void RecordingAudioBackend::stopMusic(bool releaseData)
{
    record(releaseData ? "stopMusic release" : "stopMusic");
    // An empty path stands for no music; pauseMusic relies on it.
    m_music.clear();
    m_musicPaused = false;
}

void RecordingAudioBackend::pauseMusic()
{
    record("pauseMusic");
    // Without music there is nothing to pause, so the flag stays false.
    if (!m_music.empty())
        m_musicPaused = true;
}

void RecordingAudioBackend::resumeMusic()
{
    record("resumeMusic");
    m_musicPaused = false;
}

// Only logged: paused music stays paused.
void RecordingAudioBackend::rewindMusic()
{
    record("rewindMusic");
}

void RecordingAudioBackend::setMusicVolume(float volume)
{
    record("setMusicVolume " + volumeText(volume));
    m_musicVolume = volume;
}

bool RecordingAudioBackend::preloadEffect(const std::string& path)
{
    record("preloadEffect " + path);
    return true;
}

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop)
{
    // Taken before logging so that the line can show it, as in "playEffect a.wav once -> 7".
    const unsigned int id = m_nextId++;
    record("playEffect " + path + (loop ? " loop" : " once") + " -> " + std::to_string(id));
    if (m_played.size() >= kMaxCalls)
        m_played.pop_front();
    m_played.push_back(path);
    // One-shot effects are over at once in this backend, so only loops stay active.
    if (loop)
        m_effects[id] = Effect{path, loop, false};
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned int id)
{
    record("stopEffect " + std::to_string(id));
    m_effects.erase(id);
}

void RecordingAudioBackend::pauseEffect(unsigned int id)
{
    record("pauseEffect " + std::to_string(id));
    // Looked up with find, since indexing by an unknown id would add an effect that was never
    // started. The id of a one-shot is never found here.
    if (auto found = m_effects.find(id); found != m_effects.end())
        found->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned int id)
{
    record("resumeEffect " + std::to_string(id));
    if (auto found = m_effects.find(id); found != m_effects.end())
        found->second.paused = false;
}

// Touches only loops active now; one started later begins unpaused.
void RecordingAudioBackend::pauseAllEffects()
{
    record("pauseAllEffects");
    for (auto& entry : m_effects)
        entry.second.paused = true;
}

void RecordingAudioBackend::resumeAllEffects()
{
    record("resumeAllEffects");
    for (auto& entry : m_effects)
        entry.second.paused = false;
}

void RecordingAudioBackend::stopAllEffects()
{
    record("stopAllEffects");
    // The list of played effects and the id counter are kept, so later ids go on from the last
    // one.
    m_effects.clear();
}

void RecordingAudioBackend::setEffectsVolume(float volume)
{
    record("setEffectsVolume " + volumeText(volume));
    m_effectsVolume = volume;
}

void RecordingAudioBackend::unloadEffect(const std::string& path)
{
    record("unloadEffect " + path);
    // Several loops may share a path and all of them go; erase returns the next entry, which keeps
    // the iterator valid.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = it->second.path == path ? m_effects.erase(it) : std::next(it);
}

// A copy, oldest first, with one entry for each play, so repeats show; stopping or unloading an
// effect does not remove it.
std::vector<std::string> RecordingAudioBackend::playedEffects() const
{
    return std::vector<std::string>(m_played.begin(), m_played.end());
}

} // namespace engine
