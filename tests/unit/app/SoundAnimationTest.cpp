// The sound manager's volumes and plays, and the animation manager's configuration and cache.
#include "AppFixture.h"

#include "app/CLSoundManager.h"

#include "engine/SpriteFrameCache.h"

#include <algorithm>

using namespace apptest;

// The manager is shared between tests, so each test calls init before using it; audio() shows what
// actually reached the sound output.
class SoundTest : public AppTest {
protected:
    CLSoundManager* sound() { return CLSoundManager::sharedSoundManager(); }
};

// With no settings file both percentages default to 50, which reaches the output as 0.5. Each
// volume is checked after a play, because playing is what applies it.
TEST_F(SoundTest, WithoutSavedSettingsMusicAndEffectsPlayAtHalfVolume)
{
    engine::Log::startCapture();
    sound()->init();
    EXPECT_NE(engine::Log::stopCapture().find("SoundVoice->50, 50"), std::string::npos);
    EXPECT_EQ(sound()->getEffectTable().size(), 25u);
    EXPECT_EQ(sound()->getEffectTable().count("Sound/Sl_SpoilsGive.wav"), 1u);
    EXPECT_EQ(sound()->getMusicList(), std::vector<std::string>({"Sound/Sl_BackMusic.mp3"}));

    sound()->PlayBackGroundMusic(CLSoundManager::kBackMusic);
    EXPECT_NE(audio().currentMusic().find("Sl_BackMusic.mp3"), std::string::npos);
    EXPECT_TRUE(audio().isMusicLooping());
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.5f);
    sound()->PlayEffectSound("Sound/Sl_BtnClick.wav");
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.5f);
    ASSERT_EQ(audio().playedEffects().size(), 1u);
}

// Percentages are divided by 100, so 30 becomes 0.3. Numbers written as text are accepted, 250 is
// limited to 1.0 and -4 to 0.0, and a file that cannot be parsed gives the defaults.
TEST_F(SoundTest, SavedPercentagesBecomeTheVolumes)
{
    struct Case {
        const char* file;
        float music;
        float effects;
    };
    const Case cases[] = {
        {R"({"bgMusic":30,"bgEfect":80})", 0.3f, 0.8f},
        {R"({"bgMusic":"0","bgEfect":100})", 0.0f, 1.0f},
        {R"({"bgMusic":250,"bgEfect":-4})", 1.0f, 0.0f}, // out of range: clamped
        {R"({"bgEfect":20})", 0.5f, 0.2f},               // a missing member keeps its default
        {"not json", 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file and runs init again, so init must start from the
        // defaults. Otherwise the rows with a missing member would show values of the row before.
        writable.write("setSound.json", c.file);
        sound()->init();
        EXPECT_FLOAT_EQ(sound()->getMusicVolume(), c.music) << c.file;
        EXPECT_FLOAT_EQ(sound()->getEffectVolume(), c.effects) << c.file;
    }
}

// There are two setters for each volume. The plain one changes only the output, so the next play
// puts the stored value back: 30 is heard as 0.3, then 0.5 returns. The one ending in 2 also
// stores the value, so 0.3 survives the next play.
TEST_F(SoundTest, PreviewLastsUntilTheNextPlayAndTheSecondSetterStores)
{
    sound()->init();
    sound()->PlayBackGroundMusic(CLSoundManager::kBackMusic);
    sound()->SetBgMusicVolume(30);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound()->getMusicVolume(), 0.5f);
    sound()->PlayBackGroundMusic(CLSoundManager::kBackMusic);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.5f);

    sound()->SetBgMusicVolume2(30);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.3f);
    sound()->PlayBackGroundMusic(CLSoundManager::kBackMusic);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.3f);

    sound()->SetEffectVolume(90);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.9f);
    sound()->PlayEffectSound("Sound/Sl_BtnClick.wav");
    // Playing an effect restores the stored 0.5 over the previewed 0.9, in the same way as for
    // music.
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.5f);
    sound()->SetEffectVolume2(10);
    sound()->PlayEffectSound("Sound/Sl_BtnClick.wav");
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.1f);
}

TEST_F(SoundTest, MusicRestartsStopsAndResumesAndEffectsStopByNameOrId)
{
    sound()->init();
    sound()->ResumeBgMusic(); // nothing plays: starts the background music
    EXPECT_NE(audio().currentMusic().find("Sl_BackMusic.mp3"), std::string::npos);
    // The call list is emptied so that the check below sees only what the second resume does.
    // Restarting music that already plays would leave a call here.
    audio().clearCalls();
    sound()->ResumeBgMusic(); // plays already: nothing happens
    EXPECT_TRUE(audio().calls().empty());
    sound()->StopBackGroundMusic();
    EXPECT_TRUE(audio().currentMusic().empty());

    // Every play gets its own id, even for the same file. An id of 0 means that nothing was
    // played, as the unknown file at the end shows.
    const unsigned first = sound()->PlayEffectSoundHadBack("Sound/Sl_CountDown.wav");
    const unsigned second = sound()->PlayEffectSoundHadBack("Sound/Sl_CountDown.wav");
    const unsigned other = sound()->PlayEffectSoundHadBack("Sound/Sl_PvpWin.wav");
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Searches the recorded output calls for a stop with exactly this id.
    auto stopped = [&](unsigned id) {
        const std::string call = "stopEffect " + std::to_string(id);
        return std::find(audio().calls().begin(), audio().calls().end(), call) != audio().calls().end();
    };
    // Stopping by name ends every play of that file, here both countdowns, and must leave the
    // other effect running.
    sound()->StopEffectSound("Sound/Sl_CountDown.wav");
    EXPECT_TRUE(stopped(first));
    EXPECT_TRUE(stopped(second));
    EXPECT_FALSE(stopped(other));
    sound()->StopEffectSoundById(other);
    EXPECT_TRUE(stopped(other));
    EXPECT_EQ(sound()->PlayEffectSoundHadBack("Sound/NoSuchSound.wav"), 0u);
}

// The animation manager is a singleton too, and its cache and configuration are what these tests
// look at.
class AnimationTest : public AppTest {
protected:
    CLAnimationManager* animations() { return CLAnimationManager::sharedAnimationManager(); }
};

// One animation object is shared by everybody who asks for a name. The delay is set on that
// object, so asking again with 0.2 also changes the speed seen through the first pointer.
TEST_F(AnimationTest, ANameIsLoadedOnceAndSharedWithTheLastDelay)
{
    animations()->init();
    ASSERT_TRUE(animations()->isConfigured("loading"));
    engine::Animation* first = animations()->animationWithName("loading", 0.1f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFrameCount(), static_cast<size_t>(animations()->getFrameCount("loading")));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().isSheetLoaded("Image/Animation/loading.plist"));
    // Frame numbers start at 1, so frame 0 of the animation is the picture ending in _1.
    EXPECT_EQ(first->getFrames()[0].spriteFrame.get(),
              engine::SpriteFrameCache::getInstance().getSpriteFrameByName("loading_1.png"));

    // Dropping the frames shows whether the sheet is read again: the cached animation needs none.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::Animation* second = animations()->animationWithName("loading", 0.2f);
    EXPECT_EQ(second, first);
    EXPECT_FLOAT_EQ(first->getDelayPerUnit(), 0.2f);
    // Still absent after the second request, which proves that the sheet was not loaded again.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("loading_1.png"));

    engine::Sprite* sprite = animations()->spriteWithAnimation(first);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(animations()->spriteWithAnimation(nullptr), nullptr);
}

// A failed lookup must not leave an entry in the cache, or a later check would take the name for
// loaded.
TEST_F(AnimationTest, AnUnconfiguredNameYieldsNullAndALogLine)
{
    animations()->init();
    engine::Log::startCapture();
    EXPECT_EQ(animations()->animationWithName("noSuchAnimation", 0.1f), nullptr);
    EXPECT_NE(engine::Log::stopCapture().find("noSuchAnimation animation config be not set"), std::string::npos);
    EXPECT_FALSE(animations()->isCached("noSuchAnimation"));
    EXPECT_EQ(animations()->getCacheSize(), 0u);
}

// The list mixes good and odd entries: a frame count of 0, an entry without a name, a count
// written as text and a bare number. The name "many" comes after the nameless entry, so finding it
// shows that reading went on past that one.
TEST_F(AnimationTest, ConfigurationEdgeCases)
{
    testsupport::TempFolder pack{"app"};
    pack.write("Data/JsonData/Animation.json",
               R"({"data":[{"name":"loading","frameCnt":0},{"frameCnt":3},{"name":"many","frameCnt":"4"},7]})");
    // The temporary folder is searched first, so its Animation.json is read in place of the
    // regular one.
    engine::FileUtils::getInstance().addSearchPath(pack.path(), true);
    animations()->init();
    EXPECT_TRUE(animations()->isConfigured("loading"));
    EXPECT_EQ(animations()->getFrameCount("many"), 4);
    // Zero frames still give an animation object, but no sprite can be made from it because there
    // is no first frame to show.
    engine::Animation* empty = animations()->animationWithName("loading", 0.1f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getFrameCount(), 0u);
    EXPECT_EQ(animations()->spriteWithAnimation(empty), nullptr);

    // A missing file leaves the table empty.
    engine::FileUtils::getInstance().reset();
    engine::FileUtils::getInstance().setResourceRoot(pack.path() + "nothing-here");
    engine::Log::startCapture();
    // The table filled above has to be cleared first; otherwise "loading" could still be
    // configured from the earlier init and the last check would say nothing about the absent file.
    animations()->resetForTests();
    animations()->init();
    EXPECT_NE(engine::Log::stopCapture().find("This file Data/JsonData/Animation.json is not exist!!!"), std::string::npos);
    EXPECT_FALSE(animations()->isConfigured("loading"));
}
