/*
 * Exercises the audio engine through two backends, and the message box through its log. Most audio
 * tests use a recording backend, so a call on the engine can be checked as a line of text or as
 * stored state without any sound device. One test swaps in the SDL_mixer backend on SDL's dummy
 * driver to check real loading and playing. The engine is a singleton, so the fixture resets it
 * before and after each test and writes small sound files into a scratch folder.
 */
#include "ResTestSupport.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "null/RecordingAudioBackend.h"
#include "sdl/SdlMixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace engine;

namespace {

// A short mono 16-bit PCM WAV of silence.
void writeWav(const std::string& path, int samples = 2205)
{
    // An ofstream does not create missing folders, so the file's parent must exist before it is
    // opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    // These copy the value's bytes in host order, which is what WAV expects on a little-endian
    // machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The default of 2205 samples at 22050 per second lasts 0.1 s and takes 4410 bytes.
    const uint32_t rate = 22050, bytes = uint32_t(samples) * 2;
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data,
    // so 4446 by default.
    out.write("RIFF", 4); u32(36 + bytes); out.write("WAVE", 4);
    // In order: chunk size 16, format 1 (PCM), 1 channel, sample rate, bytes per second, 2 bytes
    // per sample frame, 16 bits per sample. The byte rate and frame size must agree with the
    // channel count and bit depth.
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out.write("data", 4); u32(bytes);
    out.write(std::string(bytes, '\0').data(), bytes);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioEngine::getInstance().reset();
        writeWav(dir.file("Sound/Sl_BtnClick.wav"));
        writeWav(dir.file("Sound/Sl_BackMusic.wav"));
    }
    void TearDown() override { AudioEngine::getInstance().reset(); }
    // The cast is unchecked, so call it only while a RecordingAudioBackend is installed; the
    // SDL_mixer test keeps its own pointer instead.
    RecordingAudioBackend& recorder() { return static_cast<RecordingAudioBackend&>(AudioEngine::getInstance().getBackend()); }

    restest::ScratchDir dir{"audio"};
};

TEST_F(AudioTest, RecordsMusicCallsAndState)
{
    auto& audio = AudioEngine::getInstance();
    audio.preloadBackgroundMusic("Sound/Sl_BackMusic.wav");
    audio.playBackgroundMusic("Sound/Sl_BackMusic.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(recorder().currentMusic(), dir.file("Sound/Sl_BackMusic.wav"));
    EXPECT_TRUE(recorder().isMusicLooping());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "paused music does not count as playing";
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0.3f);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    const std::string music = dir.file("Sound/Sl_BackMusic.wav");
    // Paths are recorded as resolved in the scratch folder, and the volume with two decimals. The
    // isBackgroundMusicPlaying queries made in between leave no entry.
    const std::deque<std::string> expected = {"preloadMusic " + music, "playMusic " + music + " loop", "pauseMusic",
                                              "resumeMusic", "setMusicVolume 0.30", "stopMusic"};
    EXPECT_EQ(recorder().calls(), expected);
}

TEST_F(AudioTest, EffectsGetIdsAndStopById)
{
    auto& audio = AudioEngine::getInstance();
    const unsigned int once = audio.playEffect("Sound/Sl_BtnClick.wav");
    const unsigned int loop = audio.playEffect("Sound/Sl_BtnClick.wav", true);
    // 0 is the answer for an effect that could not be played, so valid ids start above it.
    EXPECT_GT(once, 0u);
    EXPECT_GT(loop, once);
    ASSERT_EQ(recorder().activeEffects().count(loop), 1u);
    audio.pauseAllEffects();
    EXPECT_TRUE(recorder().activeEffects().at(loop).paused);
    audio.resumeAllEffects();
    EXPECT_FALSE(recorder().activeEffects().at(loop).paused);
    audio.stopEffect(loop);
    // Only the looping effect was stopped, so an empty set also shows that the one-shot is not
    // kept as active. Both remain in the played list.
    EXPECT_TRUE(recorder().activeEffects().empty());
    EXPECT_EQ(recorder().playedEffects().size(), 2u);
}

TEST_F(AudioTest, MissingSoundsPlayNothingAndAreLogged)
{
    Log::startCapture();
    EXPECT_EQ(AudioEngine::getInstance().playEffect("Sound/Nope.wav"), 0u);
    AudioEngine::getInstance().playBackgroundMusic("Sound/Nope.mp3");
    const std::string log = Log::stopCapture();
    EXPECT_NE(log.find("Sound/Nope.wav"), std::string::npos);
    EXPECT_NE(log.find("Sound/Nope.mp3"), std::string::npos);
    // A missing file is caught before the backend is reached, so not even a failed play is
    // recorded.
    EXPECT_TRUE(recorder().calls().empty());
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, VolumesAreClampedAndCarriedToANewBackend)
{
    auto& audio = AudioEngine::getInstance();
    // NaN compares false with every number, so an ordinary range check can let it through; it has
    // to end up as 0.
    struct Case { float in; float out; } cases[] = {{0.5f, 0.5f}, {-1, 0}, {7, 1}, {NAN, 0}};
    for (const auto& c : cases) {
        audio.setEffectsVolume(c.in);
        EXPECT_EQ(audio.getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(recorder().effectsVolume(), c.out) << c.in;
    }
    audio.setBackgroundMusicVolume(0.25f);
    audio.setBackend(std::make_unique<RecordingAudioBackend>());
    // The engine keeps the volume itself and passes it on, so replacing the backend does not fall
    // back to a default.
    EXPECT_FLOAT_EQ(recorder().musicVolume(), 0.25f);
}

TEST_F(AudioTest, SdlMixerPlaysOnTheDummyDriver)
{
    // SDL reads this variable when it opens audio, so it must be set before the backend is
    // constructed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = std::make_unique<SdlMixerAudioBackend>();
    ASSERT_TRUE(backend->isReady());
    SdlMixerAudioBackend* mixer = backend.get();
    AudioEngine::getInstance().setBackend(std::move(backend));
    auto& audio = AudioEngine::getInstance();
    const unsigned int id = audio.playEffect("Sound/Sl_BtnClick.wav", true);
    EXPECT_GT(id, 0u);
    EXPECT_GE(mixer->channelOf(id), 0);
    audio.stopEffect(id);
    // -1 means that the id no longer occupies a mixer channel.
    EXPECT_EQ(mixer->channelOf(id), -1);
    audio.playBackgroundMusic("Sound/Sl_BackMusic.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    audio.unloadEffect("Sound/Sl_BtnClick.wav");
    Log::setStderrEnabled(false);
    EXPECT_EQ(audio.playEffect("Sound/Broken.wav"), 0u) << "missing file";
    // This file exists, so the lookup succeeds and the failure has to come from decoding.
    dir.write("Sound/Garbage.wav", "RIFF nonsense");
    EXPECT_EQ(audio.playEffect("Sound/Garbage.wav"), 0u) << "undecodable file";
    Log::setStderrEnabled(true);
}

TEST(MessageBoxTest, LogsRecordsAndPresents)
{
    MessageBoxLog::clear();
    std::string shown;
    MessageBoxLog::setPresenter([&](const std::string& text, const std::string& title) { shown = title + ":" + text; });
    Log::startCapture();
    MessageBox("动画按钮时钟出错", "出错!");
    const std::string log = Log::stopCapture();
    // The presenter captures a local string by reference, so it is removed before that string goes
    // out of scope.
    MessageBoxLog::setPresenter(nullptr);
    ASSERT_EQ(MessageBoxLog::records().size(), 1u);
    EXPECT_EQ(MessageBoxLog::records()[0].title, "出错!");
    EXPECT_EQ(MessageBoxLog::records()[0].text, "动画按钮时钟出错");
    EXPECT_EQ(shown, "出错!:动画按钮时钟出错");
    EXPECT_NE(log.find("动画按钮时钟出错"), std::string::npos);
}

} // namespace
