// CLSoundManager: the one way the game plays its background music and sound effects, at the
// player's volumes (sharedSoundManager, created on first use, never destroyed). The volumes are
// kept as 0 ... 1 (the saved whole percentages of "setSound.json" divided by 100, 50 % each when the
// file is missing) and applied after every play, so a live preview (SetBgMusicVolume) lasts only
// until the next play; the "...2" setters store the new volume. Playing goes through the engine's
// audio engine, whose backend the host chooses. Frame-loop only.
#pragma once

#include <map>
#include <string>
#include <vector>

class CLSoundManager {
public:
    static constexpr const char* kBackMusic = "Sound/Sl_BackMusic.mp3";
    static constexpr int kDefaultPercent = 50;

    static CLSoundManager* sharedSoundManager();

    // Preloads the music, registers the effects, reads the saved volumes.
    void init();

    void PlayBackGroundMusic(const std::string& name);
    void StopBackGroundMusic();
    // Starts the background music unless music is already playing.
    void ResumeBgMusic();
    void PlayEffectSound(const std::string& name);
    // As PlayEffectSound; returns the engine's effect id (0 when nothing started).
    unsigned int PlayEffectSoundHadBack(const std::string& name);
    // Stops every effect of that name started through this manager.
    void StopEffectSound(const std::string& name);
    void StopEffectSoundById(unsigned int id);

    // Live preview: applied to the audio engine, not stored.
    void SetBgMusicVolume(int percent);
    void SetEffectVolume(int percent);
    // Stored and applied.
    void SetBgMusicVolume2(int percent);
    void SetEffectVolume2(int percent);

    float getMusicVolume() const { return m_musicVolume; }
    float getEffectVolume() const { return m_effectVolume; }
    const std::vector<std::string>& getMusicList() const { return m_musicList; }
    const std::map<std::string, int>& getEffectTable() const { return m_effectTable; }

    // The effect names the game uses.
    static const std::vector<std::string>& effectNames();

private:
    CLSoundManager() = default;

    static float toVolume(int percent);

    float m_musicVolume = kDefaultPercent / 100.0f;
    float m_effectVolume = kDefaultPercent / 100.0f;
    std::vector<std::string> m_musicList;
    std::map<std::string, int> m_effectTable;
    std::multimap<std::string, unsigned int> m_playingEffects; // name -> ids started by name
};
