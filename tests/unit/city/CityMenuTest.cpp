// The city's corner menu, its 0.8 s lock and requests, the new-message marks, the balances and the
// achievement badge, and the settings popup with preview, cancel and confirm.
#include "CityFixture.h"

#include "app/CLSoundManager.h"
#include "app/GameVolumeSet.h"
#include "app/CLWaitNetLayer.h"
#include "app/NoviceGuidelinesLayer.h"
#include "Common/Button.h"
#include "engine/AudioEngine.h"
#include "null/RecordingAudioBackend.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"

#include <cmath>

namespace citytest {
namespace {

using Menu = CityTest;

// Steps the menu through one whole cycle: press, lock, ignored press, unlock, fold. The times add
// up across the advance calls, so changing one of them shifts every later check against the 0.8 s
// lock.
TEST_F(Menu, TheMainButtonFliesTheFunctionsOutAndIsLockedFor0_8s)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    Button* main = scene->getpMainBtn();
    ASSERT_NE(main, nullptr);
    Button* settings = scene->getpFunctionBtn(CLMainSceneLayer::kSettings);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());

    scene->herebackCall(main);
    EXPECT_TRUE(scene->getbMenuShown());
    EXPECT_TRUE(scene->getbMenuAnimating());
    advance(0.25f);
    // Resting at (205.21252 %, 33.707333 %) of the 120 x 120 button, from its lower-left corner.
    EXPECT_TRUE(settings->isVisible());
    const float side = std::floor(testsupport::scaled(120)); // the button's whole-unit size
    // Positions count from the button's centre, so half its side (60) comes off the corner-based
    // percentage. At scale 1 that gives x = 120 * 2.0521252 - 60 = 186.26 and y = 120 * 0.33707333
    // - 60 = -19.55.
    EXPECT_NEAR(settings->getPositionX(), side * 2.0521252f - testsupport::scaled(60), 0.01);
    EXPECT_NEAR(settings->getPositionY(), side * 0.33707333f - testsupport::scaled(60), 0.01);
    EXPECT_FLOAT_EQ(settings->getScale(), 1.0f);

    // Presses during the 0.8 s do nothing.
    scene->herebackCall(main);
    // About 0.65 s after the first press: still locked, and the second press has not folded the
    // menu.
    advance(0.4f);
    EXPECT_TRUE(scene->getbMenuShown());
    EXPECT_TRUE(settings->isVisible());
    // About 0.85 s in total, just past the lock.
    advance(0.2f);
    EXPECT_FALSE(scene->getbMenuAnimating());

    // After it, the main button folds them back.
    scene->herebackCall(main);
    EXPECT_FALSE(scene->getbMenuShown());
    advance(0.2f);
    EXPECT_FALSE(settings->isVisible());
    // Folded buttons return to x = 0, the same origin the resting place is measured from.
    EXPECT_FLOAT_EQ(settings->getPositionX(), 0);
}

// Presses go straight to herebackCall with the button as sender, so the menu need not be unfolded
// first. Each press is checked by the message number it sends and by the wait overlay.
TEST_F(Menu, FunctionButtonsSendTheirRequests)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    readRequest(161);
    struct Case {
        int tag;
        int msgid;
    };
    const Case cases[] = {{CLMainSceneLayer::kShop, 105}, {CLMainSceneLayer::kBackpack, 101},
                          {CLMainSceneLayer::kMessages, 505}, {CLMainSceneLayer::kAchievements, 92}};
    // Each request shows the wait overlay.
    auto waitShown = [this]() {
        return manager()->getpWaitNetLayer() && manager()->getpWaitNetLayer()->isVisible();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.tag));
        // Hide the overlay left by the previous press, otherwise waitShown() would be true without
        // this button doing anything.
        manager()->SetWaitNetLayer(false);
        scene->herebackCall(scene->getpFunctionBtn(c.tag));
        const Json::Value request = readRequest(c.msgid);
        // readRequest gives a null value when no frame with that number arrives, so isObject() is
        // the test that the request was sent.
        ASSERT_TRUE(request.isObject());
        EXPECT_TRUE(waitShown());
        // The message list is the one request whose body is checked too: it asks for page 1, with
        // pretype 0.
        if (c.msgid == 505) {
            EXPECT_EQ(request["mtype"].asInt(), 1);
            EXPECT_EQ(request["pretype"].asInt(), 0);
            EXPECT_EQ(request["pagenum"].asInt(), 1);
        }
    }
    // Read after the loop, so these are the values the presses left in the manager. The corner
    // menu's shop leaves 1 here, while an add button leaves 2.
    EXPECT_EQ(manager()->getnSelectShop(), 1);
    EXPECT_TRUE(manager()->getbOPenBack());
    manager()->SetWaitNetLayer(false);
    scene->herebackCall(scene->getpAwardBtn());
    EXPECT_TRUE(readRequest(81).isObject());
    EXPECT_TRUE(waitShown());
}

// The selected shop number shows whether a press got through: it becomes 2 on the first press and
// must stay untouched on the second.
TEST_F(Menu, AnAddButtonOpensTheShopUnlessOneIsOpen)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    readRequest(161);
    scene->onAddPress(nullptr);
    EXPECT_EQ(manager()->getnSelectShop(), 2);
    EXPECT_TRUE(readRequest(105).isObject());
    // Back to 0 so that a second press writing 2 again would be noticed.
    manager()->setnSelectShop(0);
    // A bare node is enough to count as an open shop, because the check goes by the tag and not by
    // the node's type.
    scene->addChild(engine::Node::create(), 1, CLMainSceneLayer::kShopTag);
    scene->onAddPress(nullptr);
    EXPECT_EQ(manager()->getnSelectShop(), 0);
}

// Covers both orders of arrival: a push before the city exists is kept as a flag in the manager,
// and a push to a running city shows its marks at once.
TEST_F(Menu, NewMessageMarksComeWithPush504OrWaitForTheCity)
{
    // Before the city: the flag waits, and the city shows the marks when it is built.
    runSceneOfKind(4);
    deliver(R"({"msgid":504,"result":0,"count":2})");
    EXPECT_TRUE(manager()->getbNewMessage());
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    // Building the city uses the flag up, so the same push does not mark a later city again.
    EXPECT_FALSE(manager()->getbNewMessage());
    EXPECT_NE(scene->getpMainBtn()->getChildByTag(CLMainSceneLayer::kMainMarkTag), nullptr);
    EXPECT_NE(scene->getpFunctionBtn(2)->getChildByTag(CLMainSceneLayer::kMessageMarkTag), nullptr);

    // The messages button takes them away; a push with count 0 changes nothing, one with 1 shows them.
    scene->herebackCall(scene->getpFunctionBtn(CLMainSceneLayer::kMessages));
    EXPECT_EQ(scene->getpMainBtn()->getChildByTag(CLMainSceneLayer::kMainMarkTag), nullptr);
    deliver(R"({"msgid":504,"result":0,"count":0})");
    EXPECT_EQ(scene->getpMainBtn()->getChildByTag(CLMainSceneLayer::kMainMarkTag), nullptr);
    deliver(R"({"msgid":504,"result":0,"count":1})");
    EXPECT_NE(scene->getpMainBtn()->getChildByTag(CLMainSceneLayer::kMainMarkTag), nullptr);
    // With a city there to show the marks, the push leaves no flag waiting.
    EXPECT_FALSE(manager()->getbNewMessage());
}

TEST_F(Menu, TheBalancesFollowTheWealthPush)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    // The starting amounts come from the fixture's login(): jetton 1200 and moneys 35.
    EXPECT_EQ(scene->getpMoneyFont()->getString(), "1200");
    EXPECT_EQ(scene->getpCardFont()->getString(), "35");
    // The wire's "jetton" is the money, "moneys" the card currency.
    deliver(R"({"msgid":119,"result":0,"jetton":777,"moneys":12})");
    EXPECT_EQ(scene->getpMoneyFont()->getString(), "777");
    EXPECT_EQ(scene->getpCardFont()->getString(), "12");
}

TEST_F(Menu, TheAchievementBadgeShowsTheUnclaimedCount)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    // With nothing to claim the badge is hidden rather than showing a zero.
    EXPECT_FALSE(scene->getpAchiNumBg()->isVisible());
    // Two different achievements are added, and UpdateNewAchi() then turns the manager's list into
    // the badge text "2".
    manager()->AddAchieveInfoToList(3, 1);
    manager()->AddAchieveInfoToList(5, 1);
    scene->UpdateNewAchi();
    EXPECT_TRUE(scene->getpAchiNumBg()->isVisible());
    EXPECT_EQ(scene->getpAchiTTF()->getString(), "2");
}

// ---------------------------------------------------------------- settings

class Settings : public CityTest {
protected:
    // Builds a city and opens the popup through the menu's own handler. The popup is looked up by
    // tag right after the press, then half a second passes so that its slide is over before a test
    // reads positions or touches it. The result is null if the city or the popup is not there, so
    // callers assert on it first.
    GameVolumeSet* openSettings()
    {
        CLMainSceneLayer* scene = buildCity(1);
        if (!scene)
            return nullptr;
        scene->herebackCall(scene->getpFunctionBtn(CLMainSceneLayer::kSettings));
        auto* popup = dynamic_cast<GameVolumeSet*>(scene->getChildByTag(CLMainSceneLayer::kPopupTag));
        advance(0.5f);
        return popup;
    }
    // Call this before openSettings(), since the popup takes its starting values from the saved
    // ones. The numbers are percentages and are not limited here, which lets a test store values
    // outside 0 to 100.
    void writeSaved(int music, int effect)
    {
        Json::Value saved(Json::objectValue);
        saved["bgMusic"] = music;
        saved["bgEfect"] = effect;
        JsonDataManager::shardJDManager()->SetMusicInfo(saved);
    }
    Json::Value readSaved()
    {
        Json::Value saved;
        JsonDataManager::shardJDManager()->GetMusicInfo(saved);
        return saved;
    }
};

TEST_F(Settings, WithoutASavedFileBothSlidersStartAt50)
{
    GameVolumeSet* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getfMusic(), 50);
    EXPECT_EQ(popup->getfSoundEffect(), 50);
    EXPECT_FLOAT_EQ(popup->getPositionY(), 0); // slid in
    // It covers the corner menu that opened it.
    EXPECT_GT(popup->getLocalZOrder(), city()->getpMainBtn()->getLocalZOrder());
    EXPECT_GT(popup->getLocalZOrder(), city()->getpAwardBtn()->getLocalZOrder());
}

TEST_F(Settings, TheIndicatorShowsMutedOrOneToThreeBars)
{
    // The values sit on both sides of each edge: 0 is muted, 1 to 33 is one bar, 34 to 66 two, 67
    // to 100 three.
    const struct {
        int value;
        int bars;
    } cases[] = {{0, 0}, {1, 1}, {33, 1}, {34, 2}, {50, 2}, {66, 2}, {67, 3}, {100, 3}};
    GameVolumeSet* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        EXPECT_EQ(GameVolumeSet::BarsFor(c.value), c.bars);
        // changeValue drives the music side and changeValue2 the effects side; both get the same
        // value, so both indicators must agree.
        popup->changeValue(c.value);
        popup->changeValue2(c.value);
        EXPECT_EQ(popup->getNoVoice()->isVisible(), c.bars == 0);
        EXPECT_EQ(popup->getNoVoice2()->isVisible(), c.bars == 0);
        for (int k = 0; k < 3; ++k) {
            // Bars fill from index 0: at 50 there are two, so bars 0 and 1 show and bar 2 is
            // hidden.
            EXPECT_EQ(popup->getVoiceSizeMusic(k)->isVisible(), k < c.bars);
            EXPECT_EQ(popup->getVoiceSizYinxiao(k)->isVisible(), k < c.bars);
        }
    }
}

TEST_F(Settings, CancelRestoresTheSavedVolumes)
{
    // Different numbers for music and effects, so that mixing up the two would fail the checks
    // below.
    writeSaved(40, 70);
    GameVolumeSet* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getfMusic(), 40);
    CLSoundManager* sound = CLSoundManager::sharedSoundManager();
    popup->changeValue(90);
    popup->changeValue2(10);
    // Moving a slider is a live preview: 90 reaches the audio engine as 0.9 before anything is
    // confirmed.
    EXPECT_NEAR(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.9f, 1e-4);
    popup->CanceBtn(nullptr);
    // Cancel has to undo the preview in the sound manager as well as in the engine, going back to
    // 40 and 70 percent.
    EXPECT_NEAR(sound->getMusicVolume(), 0.4f, 1e-4);
    EXPECT_NEAR(sound->getEffectVolume(), 0.7f, 1e-4);
    EXPECT_NEAR(engine::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.4f, 1e-4);
    // Neither the preview nor the cancel wrote to the saved values.
    EXPECT_EQ(readSaved()["bgMusic"].asInt(), 40);
    // The popup is removed once it has slid out, not at the moment of the press.
    advance(0.5f);
    EXPECT_EQ(city()->getChildByTag(CLMainSceneLayer::kPopupTag), nullptr);
}

TEST_F(Settings, ConfirmSavesTheNewVolumes)
{
    GameVolumeSet* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    // Dragging the music thumb (at 50 %, the track's middle) past the right end of its track.
    engine::Sprite* thumb = popup->getpMusicThumb();
    // A node's position is in its parent's space, so it is converted through the track, the
    // thumb's parent, to get a window point to touch.
    const engine::Vec2 start = thumb->getParent()->convertToWorldSpace(thumb->getPosition());
    const float trackWidth = thumb->getParent()->getContentSize().width;
    touchDown(start.x, start.y);
    // A quarter of the track is 25 percent, so the thumb goes from 50 to 75.
    touchMove(start.x + trackWidth / 4, start.y);
    EXPECT_EQ(popup->getfMusic(), 75);
    // Half the track from the middle is its right end; the 20 beyond that must hold at 100 instead
    // of running over.
    touchMove(start.x + trackWidth / 2 + 20, start.y);
    touchUp(start.x + trackWidth / 2 + 20, start.y);
    EXPECT_EQ(popup->getfMusic(), 100);
    popup->changeValue2(25);
    popup->AffirmBtn(nullptr);
    const Json::Value saved = readSaved();
    EXPECT_EQ(saved["bgMusic"].asInt(), 100);
    EXPECT_EQ(saved["bgEfect"].asInt(), 25);
    EXPECT_NEAR(CLSoundManager::sharedSoundManager()->getMusicVolume(), 1.0f, 1e-4);
    EXPECT_NEAR(CLSoundManager::sharedSoundManager()->getEffectVolume(), 0.25f, 1e-4);
    advance(0.5f);
    EXPECT_EQ(city()->getChildByTag(CLMainSceneLayer::kPopupTag), nullptr);
    // A new popup (as after a restart) reads them back.
    city()->herebackCall(city()->getpMainBtn());
    // Waits out the menu's 0.8 s lock before the next press.
    advance(0.9f);
    city()->herebackCall(city()->getpFunctionBtn(CLMainSceneLayer::kSettings));
    auto* again = dynamic_cast<GameVolumeSet*>(city()->getChildByTag(CLMainSceneLayer::kPopupTag));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getfMusic(), 100);
    EXPECT_EQ(again->getfSoundEffect(), 25);
}

// Counts how often the window sound was played around an open and a close. The number differs by
// the way the popup is closed, so both ways are run on the same city.
TEST_F(Settings, OpeningAndClosingPlayTheWindowSound)
{
    // The count relies on the recording backend; with another one the cast gives null and the test
    // stops here.
    auto* audio = dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::getInstance().getBackend());
    ASSERT_NE(audio, nullptr);
    auto played = [audio]() {
        int n = 0;
        for (const std::string& path : audio->playedEffects())
            n += path.find(GameVolumeSet::kWinClose) != std::string::npos ? 1 : 0;
        return n;
    };
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    // Opening: the popup's own sound and the slide's; cancel: the slide's and its own; confirm: the slide's.
    const struct {
        const char* name;
        bool confirm;
        int onOpen, onClose;
    } cases[] = {{"cancel", false, 2, 2}, {"confirm", true, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recording keeps growing over both cases, so each case compares with the count at its
        // own start.
        const int before = played();
        scene->herebackCall(scene->getpFunctionBtn(CLMainSceneLayer::kSettings));
        auto* popup = dynamic_cast<GameVolumeSet*>(scene->getChildByTag(CLMainSceneLayer::kPopupTag));
        ASSERT_NE(popup, nullptr);
        advance(0.5f);
        EXPECT_EQ(played() - before, c.onOpen);
        if (c.confirm)
            popup->AffirmBtn(nullptr);
        else
            popup->CanceBtn(nullptr);
        advance(0.5f);
        // In total 2 + 2 = 4 plays for cancel and 2 + 1 = 3 for confirm.
        EXPECT_EQ(played() - before, c.onOpen + c.onClose);
        // The popup must be gone before the next case, which finds its own popup by the same tag.
        EXPECT_EQ(scene->getChildByTag(CLMainSceneLayer::kPopupTag), nullptr);
    }
}

// The limits apply when the saved values are read: 250 comes back as 100 and -3 as 0.
TEST_F(Settings, ASavedFileOutOfRangeIsHeldToWholePercentages)
{
    writeSaved(250, -3);
    GameVolumeSet* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getfMusic(), 100);
    EXPECT_EQ(popup->getfSoundEffect(), 0);
}

} // namespace
} // namespace citytest

namespace citytest {
namespace {

// Looks at direct children only, so guidance counts when it hangs on the control itself and not
// deeper down. A null target counts as unguided.
bool hasGuidance(engine::Node* target)
{
    if (!target)
        return false;
    for (engine::Node* child : target->getChildren())
        if (dynamic_cast<NoviceGuidelinesLayer*>(child))
            return true;
    return false;
}

using Guidance = CityTest;

TEST_F(Guidance, EachRookieStepGuidesItsOwnControl)
{
    // Steps 0 and 5 guide none of these three controls. Step 4 has a test of its own, because its
    // guidance does not appear on building the city.
    const struct {
        int step;
        bool store, sky, award;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                 {3, false, false, true},  {5, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rookie step " + std::to_string(c.step));
        // Set before the city is built, since the guidance for these steps is added while it is
        // being built. Each step therefore gets a new city.
        manager()->setisRookiePlayer(c.step);
        CLMainSceneLayer* scene = cityWithLock(1);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(hasGuidance(scene->getpBuild(0)), c.store);
        EXPECT_EQ(hasGuidance(scene->getpSkyBuild()), c.sky);
        EXPECT_EQ(hasGuidance(scene->getpAwardBtn()), c.award);
    }
}

TEST_F(Guidance, AtStep4TheMainButtonAndThenTheBackpackButtonAreGuided)
{
    manager()->setisRookiePlayer(4);
    CLMainSceneLayer* scene = cityWithLock(1);
    ASSERT_NE(scene, nullptr);
    // Building the city at step 4 adds nothing to the main button yet; AddComRookie() does that.
    EXPECT_FALSE(hasGuidance(scene->getpMainBtn()));
    scene->AddComRookie();
    EXPECT_TRUE(hasGuidance(scene->getpMainBtn()));
    // Opening the menu leads the player on to the backpack button, and its guidance is there right
    // after the press, without waiting for the buttons to fly out.
    scene->herebackCall(scene->getpMainBtn());
    EXPECT_TRUE(hasGuidance(scene->getpFunctionBtn(CLMainSceneLayer::kBackpack)));
}

} // namespace
} // namespace citytest
