/*
 * Plays music and effects through SDL_mixer, loading each path on first use and keeping the result
 * in a map that owns it. Playing and preloading share the loaders music() and chunk(), which
 * return null while the device is not open, so failure there reaches the caller as false or 0. Two
 * arrays indexed by mixer channel remember the effect id and the chunk last started there. Calls
 * that take an id go through channelOf() to find the channel, and unloadEffect() uses the chunk
 * array to silence a sound before freeing it.
 */
#include "sdl/SdlMixerAudioBackend.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace engine {

namespace {

int mixerVolume(float volume)
{
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

// m_ready is set only after the last step, so a failure on the way leaves the object inert.
SdlMixerAudioBackend::SdlMixerAudioBackend()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logError("Audio: no audio subsystem (%s); sound is off", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logError("Audio: cannot open the audio device (%s); sound is off", Mix_GetError());
        // Undo the subsystem here, since the destructor does nothing when m_ready is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Id 0 marks a channel without an owner; real ids start at 1.
    m_channelOwner.assign(kChannels, 0);
    m_channelChunk.assign(kChannels, nullptr);
    m_ready = true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    if (!m_ready)
        return;
    // Stop playback before freeing: the mixer reads the chunks and the music while they play. The
    // device is closed only after they are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : m_chunks)
        Mix_FreeChunk(entry.second);
    for (auto& entry : m_music)
        Mix_FreeMusic(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A failed load is not remembered, so the next call for that path tries the file again. The map
// keeps ownership of the pointer returned.
_Mix_Music* SdlMixerAudioBackend::music(const std::string& path)
{
    if (!m_ready)
        return nullptr;
    auto found = m_music.find(path);
    if (found != m_music.end())
        return found->second;
    Mix_Music* loaded = Mix_LoadMUS(path.c_str());
    if (!loaded) {
        logError("Audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music[path] = loaded;
    return loaded;
}

Mix_Chunk* SdlMixerAudioBackend::chunk(const std::string& path)
{
    if (!m_ready)
        return nullptr;
    auto found = m_chunks.find(path);
    if (found != m_chunks.end())
        return found->second;
    Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
    if (!loaded) {
        logError("Audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[path] = loaded;
    return loaded;
}

bool SdlMixerAudioBackend::preloadMusic(const std::string& path) { return music(path) != nullptr; }

bool SdlMixerAudioBackend::playMusic(const std::string& path, bool loop)
{
    Mix_Music* track = music(path);
    if (!track)
        return false;
    if (Mix_PlayMusic(track, loop ? -1 : 0) != 0) {
        logError("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic(bool releaseData)
{
    if (!m_ready)
        return;
    Mix_HaltMusic();
    // Releases every loaded track, not just the one that was playing; a later playMusic loads its
    // file again.
    if (releaseData) {
        for (auto& entry : m_music)
            Mix_FreeMusic(entry.second);
        m_music.clear();
    }
}

void SdlMixerAudioBackend::pauseMusic() { if (m_ready) Mix_PauseMusic(); }
void SdlMixerAudioBackend::resumeMusic() { if (m_ready) Mix_ResumeMusic(); }
void SdlMixerAudioBackend::rewindMusic() { if (m_ready) Mix_RewindMusic(); }

bool SdlMixerAudioBackend::isMusicPlaying() const
{
    // A paused track still counts as playing for the mixer, hence the second test.
    return m_ready && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume)
{
    if (m_ready)
        Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& path) { return chunk(path) != nullptr; }

// Returns 0 when the sound cannot be loaded or started, which is why channelOf treats 0 as no
// effect.
unsigned int SdlMixerAudioBackend::playEffect(const std::string& path, bool loop)
{
    Mix_Chunk* sound = chunk(path);
    if (!sound)
        return 0;
    // Channel -1 asks for the first free one; a loop count of -1 repeats until halted and 0 plays
    // once.
    const int channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        logWarning("Audio: no free channel for %s", path.c_str());
        return 0;
    }
    // The volume belongs to the channel, so it is set again at each start.
    Mix_Volume(channel, m_effectsVolume);
    const unsigned int id = m_nextId++;
    m_channelOwner[channel] = id;
    m_channelChunk[channel] = sound;
    return id;
}

// The arrays keep their entries after a sound ends, so the owner alone is not enough and the mixer
// is asked too. A paused channel still counts as playing, which lets resumeEffect find it.
int SdlMixerAudioBackend::channelOf(unsigned int id) const
{
    if (!m_ready || id == 0)
        return -1;
    for (int channel = 0; channel < kChannels; ++channel)
        if (m_channelOwner[channel] == id)
            return Mix_Playing(channel) ? channel : -1;
    return -1;
}

void SdlMixerAudioBackend::stopEffect(unsigned int id)
{
    if (int channel = channelOf(id); channel >= 0)
        Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::pauseEffect(unsigned int id)
{
    if (int channel = channelOf(id); channel >= 0)
        Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(unsigned int id)
{
    if (int channel = channelOf(id); channel >= 0)
        Mix_Resume(channel);
}

void SdlMixerAudioBackend::pauseAllEffects() { if (m_ready) Mix_Pause(-1); }
void SdlMixerAudioBackend::resumeAllEffects() { if (m_ready) Mix_Resume(-1); }
void SdlMixerAudioBackend::stopAllEffects() { if (m_ready) Mix_HaltChannel(-1); }

void SdlMixerAudioBackend::setEffectsVolume(float volume)
{
    // Kept even when sound is off; playEffect applies it to the channel it starts on.
    m_effectsVolume = mixerVolume(volume);
    if (m_ready)
        Mix_Volume(-1, m_effectsVolume);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path)
{
    // Without an open device the map is empty, so this return also keeps the loop from indexing
    // the unfilled channel arrays.
    auto found = m_chunks.find(path);
    if (found == m_chunks.end())
        return;
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < kChannels; ++channel)
        if (m_channelChunk[channel] == found->second) {
            Mix_HaltChannel(channel);
            m_channelChunk[channel] = nullptr;
            // Forget the id as well, so that later calls with it find no channel.
            m_channelOwner[channel] = 0;
        }
    Mix_FreeChunk(found->second);
    m_chunks.erase(found);
}

} // namespace engine
