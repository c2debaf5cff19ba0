// The analytics events of the screens, and the kit's start, background, foreground and end around
// the application's lifecycle.
#include "AppFixture.h"

#include "app/CLAnalyticsEvents.h"
#include "app/CLSoundManager.h"
#include "net/MobClickCpp.h"

#include <functional>
#include <vector>

using namespace apptest;

namespace {

// Turns each analytics call into a short line of text and compares the lines with what the screens
// and the application's lifecycle are expected to report. The fixture puts its sink into the kit
// after the shell's own set-up and takes it out before the shell is reset. A test clears the
// records just before the step it measures, so lines left by starting the kit or by the launch do
// not count.
class RecordingSink : public AnalyticsSink {
public:
    void onStart(const std::string& channel, bool key) override
    {
        records.push_back("start " + channel + (key ? " key" : " nokey"));
    }
    void onEvent(const std::string& id, const std::string& label) override
    {
        // An empty label adds no trailing space, so an event without one reads "401" and one with
        // a label reads "303 7".
        records.push_back(label.empty() ? id : id + " " + label);
    }
    void onBackground() override { records.push_back("background"); }
    void onForeground() override { records.push_back("foreground"); }
    void onEnd() override { records.push_back("end"); }
    std::vector<std::string> records;
};

} // namespace

class AnalyticsLifecycleTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        MobClickCpp::setSink(&sink);
    }
    void TearDown() override
    {
        // The kit ends while the sink is still in place; the pointer is then cleared because the
        // sink is a member that dies with the fixture.
        MobClickCpp::end();
        MobClickCpp::setSink(nullptr);
        AppTest::TearDown();
    }
    RecordingSink sink;
};

TEST_F(AnalyticsLifecycleTest, EachScreenEventCarriesItsIdAndLabel)
{
    MobClickCpp::start("0123456789abcdef01234567", "360");
    // This number comes back as the label of the last case, "304 12"; the 7 of "303 7" is passed
    // in directly.
    manager()->setnChooseRoomNo(12);
    struct Case {
        std::function<void()> report;
        const char* record;
    };
    const Case cases[] = {
        {CLAnalyticsEvents::CityMenuOpened, "401"},
        {CLAnalyticsEvents::CityShop, "402"},
        {CLAnalyticsEvents::CityBackpack, "403"},
        {CLAnalyticsEvents::CitySettings, "405"},
        {CLAnalyticsEvents::CityAchievements, "406"},
        {CLAnalyticsEvents::CityMessages, "407"},
        {[] { CLAnalyticsEvents::ShelfPressed("SF_0103"); }, "101 SF_0103"},
        {CLAnalyticsEvents::PvpReadyBuilt, "301"},
        {CLAnalyticsEvents::PvpBackpackOpened, "302"},
        {[] { CLAnalyticsEvents::PvpRoomJoined(7); }, "303 7"},
        {CLAnalyticsEvents::PvpBattleBuilt, "304 12"},
    };
    for (const Case& c : cases) {
        sink.records.clear();
        c.report();
        // Exactly one record: this catches an event reported twice as well as one not reported at
        // all.
        ASSERT_EQ(sink.records.size(), 1u) << c.record;
        EXPECT_EQ(sink.records[0], c.record);
    }
}

TEST_F(AnalyticsLifecycleTest, LaunchStartsTheKitOnChannel360WithTheKeySetting)
{
    struct Case {
        const char* key;
        const char* record;
    };
    for (const Case c : {Case{"0123456789abcdef01234567", "start 360 key"}, Case{"", "start 360 nokey"}}) {
        // Ending the kit comes before the clear, so whatever that adds is dropped and the second
        // launch starts as fresh as the first.
        MobClickCpp::end();
        sink.records.clear();
        director().reset();
        director().setFrameSize(engine::Size(640, 960));
        AppDelegate app;
        app.setAnalyticsAppKey(c.key);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_FALSE(sink.records.empty());
        EXPECT_EQ(sink.records.back(), c.record);
    }
}

TEST_F(AnalyticsLifecycleTest, BackgroundPausesTheLoopAndTheAudioAndForegroundResumesThem)
{
    AppDelegate app;
    director().setFrameSize(engine::Size(640, 960));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Music has to be playing before the application goes to the background, or there would be
    // nothing to pause.
    CLSoundManager::sharedSoundManager()->init();
    CLSoundManager::sharedSoundManager()->PlayBackGroundMusic(CLSoundManager::kBackMusic);
    sink.records.clear();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    EXPECT_TRUE(audio().isMusicPaused());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(audio().isMusicPaused());
    EXPECT_EQ(sink.records, std::vector<std::string>({"background", "foreground"}));
}
