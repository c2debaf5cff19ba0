/*
 * Plays music and effects through the engine's audio engine and keeps the two stored volumes that
 * each play applies. The saved settings reach those volumes in init; until it runs, both stand at
 * half. Started effects are remembered as pairs of name and id, which lets StopEffectSound end
 * them by name and StopEffectSoundById end a single one. Music needs no such record, because the
 * engine is asked whether any is playing.
 */
#include "app/CLSoundManager.h"

#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"

#include <algorithm>

CLSoundManager* CLSoundManager::sharedSoundManager()
{
    static CLSoundManager* manager = new CLSoundManager();
    return manager;
}

const std::vector<std::string>& CLSoundManager::effectNames()
{
    static const std::vector<std::string> names = {
        "Sound/Sl_WInClose.wav",        "Sound/Sl_CountDown.wav",        "Sound/Sl_BtnClick.wav",
        "Sound/Sl_ClickShelf.wav",      "Sound/Sl_PvPStart.wav",         "Sound/Sl_CompoundSuccess.wav",
        "Sound/Sl_AnswerError.wav",     "Sound/Sl_AnswerSuccess.wav",    "Sound/Sl_ShelfShow.wav",
        "Sound/Sl_GetGoods.wav",        "Sound/Sl_AddTimeCard.wav",      "Sound/Sl_AddBloodCard.wav",
        "Sound/Sl_Handssors.wav",       "Sound/Sl_ComeInShop.wav",       "Sound/Sl_RefuseAnswerCard.wav",
        "Sound/Sl_WolfGmother.wav",     "Sound/Sl_MatchSuccess.wav",     "Sound/Sl_MatchingChange.wav",
        "Sound/Sl_ShopUnLock.wav",      "Sound/Sl_RiseCard.wav",         "Sound/Sl_QuestionChange.wav",
        "Sound/Sl_NewMsgPrompt.wav",    "Sound/Sl_PvpWin.wav",           "Sound/Sl_PvpFail.wav",
        "Sound/Sl_SpoilsGive.wav",
    };
    return names;
}

float CLSoundManager::toVolume(int percent)
{
    // The clamp comes first, so an out-of-range percentage still gives 0 to 1: 35 becomes 0.35,
    // 130 becomes 1 and -5 becomes 0. The float divisor matters, as integer division would turn 35
    // into 0.
    return std::clamp(percent, 0, 100) / 100.0f;
}

void CLSoundManager::init()
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    m_musicList = {kBackMusic};
    audio.preloadBackgroundMusic(kBackMusic);
    m_effectTable.clear();
    for (const std::string& name : effectNames())
        m_effectTable[name] = 0;

    Json::Value saved;
    JsonDataManager::shardJDManager()->GetMusicInfo(saved);
    int music = kDefaultPercent;
    int effects = kDefaultPercent;
    // jsoncpp's isMember accepts only an object or null, so any other value skips both reads. Each
    // key is tested by itself: with just bgMusic at 80, music gets 0.8 and effects stay at 0.5.
    if (saved.isObject()) {
        if (saved.isMember("bgMusic"))
            music = asIntModestyle(saved["bgMusic"]);
        if (saved.isMember("bgEfect"))
            effects = asIntModestyle(saved["bgEfect"]);
    }
    engine::logInfo("SoundVoice->%d, %d", music, effects);
    m_musicVolume = toVolume(music);
    m_effectVolume = toVolume(effects);
}

void CLSoundManager::PlayBackGroundMusic(const std::string& name)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying())
        audio.stopBackgroundMusic();
    audio.playBackgroundMusic(name, true);
    audio.setBackgroundMusicVolume(m_musicVolume);
}

void CLSoundManager::StopBackGroundMusic()
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying())
        audio.stopBackgroundMusic();
}

void CLSoundManager::ResumeBgMusic()
{
    // Music of whatever name counts as playing and is left alone; otherwise kBackMusic is started
    // as a new play.
    if (engine::AudioEngine::getInstance().isBackgroundMusicPlaying()) {
        engine::logInfo("ResumeBgMusic: the music is playing");
        return;
    }
    PlayBackGroundMusic(kBackMusic);
}

void CLSoundManager::PlayEffectSound(const std::string& name)
{
    PlayEffectSoundHadBack(name);
}

unsigned int CLSoundManager::PlayEffectSoundHadBack(const std::string& name)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    const unsigned int id = audio.playEffect(name, false);
    audio.setEffectsVolume(m_effectVolume);
    // Id 0 means nothing started, so it is not recorded. With 16 ids held under a name, one goes
    // before the new one comes in, so a name never has more than 16 entries.
    if (id != 0) {
        // Forget ids of this name that have ended long ago so the table stays small.
        if (m_playingEffects.count(name) >= 16)
            m_playingEffects.erase(m_playingEffects.find(name));
        m_playingEffects.emplace(name, id);
    }
    return id;
}

void CLSoundManager::StopEffectSound(const std::string& name)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // A name without recorded ids gives an empty range, so nothing is stopped or erased.
    auto range = m_playingEffects.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        audio.stopEffect(it->second);
    m_playingEffects.erase(range.first, range.second);
}

void CLSoundManager::StopEffectSoundById(unsigned int id)
{
    engine::AudioEngine::getInstance().stopEffect(id);
    for (auto it = m_playingEffects.begin(); it != m_playingEffects.end(); ++it) {
        // The table is ordered by name, so an id is found by walking the entries. The loop must
        // end after the erase, which invalidates the iterator that ++it would use.
        if (it->second == id) {
            m_playingEffects.erase(it);
            break;
        }
    }
}

void CLSoundManager::SetBgMusicVolume(int percent)
{
    engine::AudioEngine::getInstance().setBackgroundMusicVolume(toVolume(percent));
}

void CLSoundManager::SetEffectVolume(int percent)
{
    engine::AudioEngine::getInstance().setEffectsVolume(toVolume(percent));
}

void CLSoundManager::SetBgMusicVolume2(int percent)
{
    m_musicVolume = toVolume(percent);
    engine::AudioEngine::getInstance().setBackgroundMusicVolume(m_musicVolume);
}

void CLSoundManager::SetEffectVolume2(int percent)
{
    m_effectVolume = toVolume(percent);
    engine::AudioEngine::getInstance().setEffectsVolume(m_effectVolume);
}
