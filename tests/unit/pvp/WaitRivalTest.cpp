// The rival-waiting layer: its buttons and their lock, the failure texts and their bounce, the
// cancel, the refused join, the pair push (also during the exit press), the rival panels and the
// switch that follows.
#include "PvpFixture.h"

#include "pvp/RivalInfoSprite.h"

#include "app/UserInfoSprite.h"
#include "Common/CLStrokeLabelTTF.h"

using namespace pvptest;

namespace {

// Drives the rival-waiting layer inside a lobby by delivering server messages and pressing
// buttons, then checks what shows, what is sent and what is stored. Nearly every test starts from
// joinRoom(), then delivers message 34 (the join's answer), 45 (the cancel's answer) or a pair
// push, which is stored under id 46. Nothing moves until advance() is called, so animations are
// read at chosen moments. Requests collect in sent, which tests clear before the press they want
// to judge.
class WaitRival : public PvpTest {
protected:
    // The lobby with hall 1 open and its room 0 pressed.
    CLPvpWaitRivalLayer* joinRoom()
    {
        // The null goes back to the caller, whose ASSERT_NE ends the test before the layer is
        // used.
        if (!enterLobby())
            return nullptr;
        deliver(rooms(1, 11, 12));
        advance(0.35f);
        lobby()->menuCallBackButton(lobby()->getRoomButton(0));
        step();
        return lobby()->getpWaitingLayer();
    }
    engine::LabelTTF* failText(CLPvpWaitRivalLayer* waiting) const
    {
        // The text hangs on the background, not on the layer itself. Null means no text was put
        // up; a text without words is still found here, so the two cases can be told apart.
        return waiting->getpBackground()->getChildByTag<engine::LabelTTF>(CLPvpWaitRivalLayer::kFailTextTag);
    }
};

class WaitRivalScreen : public WaitRival, public ::testing::WithParamInterface<Frame> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

TEST_P(WaitRivalScreen, TheLayerHoldsItsBackgroundAnimationTextAndTwoButtons)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getTouchPriority(), -10000000);
    ASSERT_NE(waiting->getpBackground(), nullptr);
    EXPECT_EQ(waiting->getChildByTag(10086), waiting->getpBackground());
    EXPECT_EQ(waiting->getpBackground()->getLocalZOrder(), 2);
    ASSERT_NE(waiting->getmagic(), nullptr);
    EXPECT_GT(waiting->getmagic()->getNumberOfRunningActions(), 0u);
    ASSERT_NE(waiting->getpLabelTTF(), nullptr);
    EXPECT_NEAR(waiting->getpLabelTTF()->getPositionY(), refUnits(195), 0.01f);

    Button* next = waiting->getContinueButton();
    Button* exit = waiting->getExitButton();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(next->getTag(), 2002);
    EXPECT_EQ(exit->getTag(), 1001);
    // While waiting, only the exit is offered. The continue button appears after the cancel's
    // answer or through ShowContinueButton().
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(exit->isVisible());
    EXPECT_EQ(next->nPriority, -100000001);
    EXPECT_EQ(exit->nPriority, -100000001);
    EXPECT_EQ(next->getPosition(), percent(10, 93));
    EXPECT_EQ(exit->getPosition(), percent(87.5f, 93));
    // Nothing of the lobby reacts below it.
    answered();
    // Drops what joining itself sent, so a 33 found below could only come from the tap on the
    // second room.
    sent.clear();
    tapButton(lobby()->getRoomButton(1));
    EXPECT_TRUE(sentOf(33).empty());
}

TEST_P(WaitRivalScreen, TheFailureTextDropsBouncesAndTheLayerGoes)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    // The layer leaves the lobby before the last check reads its parent, so the test needs its own
    // reference to keep the object alive.
    engine::RefPtr<CLPvpWaitRivalLayer> keep(waiting);
    Json::Value reply(Json::objectValue);
    reply["msgid"] = 34;
    // A result of 0 with a pair code keeps the layer up to show a text, while a non-zero result
    // closes it at once, as in the refused join.
    reply["result"] = 0;
    reply["pair"] = 1;
    deliver(reply);
    EXPECT_EQ(waiting->getmagic(), nullptr);
    EXPECT_EQ(waiting->getpLabelTTF(), nullptr);
    engine::LabelTTF* text = failText(waiting);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), CLChangeString::sharedChangeString()->GetChangeString("PairFailed"));
    // No time has passed yet, so this is the starting height from which the text drops to 480.
    EXPECT_NEAR(text->getPositionY(), refUnits(1066), 0.01f);
    // The drop, then up 120 and down again, up 30 and down again.
    const struct {
        float at;
        float y;
    } path[] = {{0.3f, 480}, {0.5f, 600}, {0.7f, 480}, {0.85f, 510}, {0.95f, 480}};
    float now = 0;
    for (const auto& p : path) {
        // The times in path count from the start of the drop, so only the difference is advanced:
        // 0.3, then 0.5 - 0.3 = 0.2, then 0.2, 0.15 and 0.1.
        advance(p.at - now);
        now = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(text->getPositionY(), refUnits(p.y), refUnits(1.5f));
        EXPECT_NEAR(text->getPositionX(), refUnits(320), 0.01f);
    }
    EXPECT_EQ(lobby()->getpWaitingLayer(), waiting);
    // Brings the total to 0.95 + 0.55 = 1.5 seconds. The layer is still there when the bounce ends
    // and must be gone by now.
    advance(0.55f);
    EXPECT_EQ(lobby()->getpWaitingLayer(), nullptr);
    EXPECT_EQ(waiting->getParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frames, WaitRivalScreen, ::testing::ValuesIn(frames()), frameName);

TEST_F(WaitRival, EachAnswerCodeHasItsText)
{
    const struct {
        int pair;
        const char* key; // "" for no text
    } cases[] = {{1, "PairFailed"}, {2, "HaveNoYinhua"}, {0, ""}, {7, ""}};
    // The rounds share one fixture, so joinRoom() has to start over while the last round's failure
    // text has only just been put up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pair);
        CLPvpWaitRivalLayer* waiting = joinRoom();
        ASSERT_NE(waiting, nullptr);
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 34;
        reply["result"] = 0;
        reply["pair"] = c.pair;
        deliver(reply);
        // Codes 0 and 7 also create the label, only with an empty string, so it must exist in
        // every round.
        ASSERT_NE(failText(waiting), nullptr);
        // An empty key is not looked up; the expected text is then simply empty.
        const std::string expected =
            *c.key ? CLChangeString::sharedChangeString()->GetChangeString(c.key) : std::string();
        EXPECT_EQ(failText(waiting)->getString(), expected);
        EXPECT_FALSE(waitShown());
    }
}

TEST_F(WaitRival, TheButtonsLockAfterTheFirstUse)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    answered();
    sent.clear();
    tapButton(waiting->getExitButton());
    EXPECT_EQ(sentOf(44).size(), 1u);
    EXPECT_TRUE(waitShown());
    EXPECT_TRUE(waiting->isButtonLocked());

    // The cancel's answer shows the continue button; it is locked, and a second exit too.
    Json::Value cancelled(Json::objectValue);
    cancelled["msgid"] = 45;
    cancelled["result"] = 0;
    deliver(cancelled);
    EXPECT_FALSE(waitShown());
    ASSERT_TRUE(waiting->getContinueButton()->isVisible());
    sent.clear();
    // Calls the handler directly, so the lock set by the first exit press has to hold inside
    // menuCallBackButton() itself, even though the button is visible.
    waiting->menuCallBackButton(waiting->getContinueButton());
    waiting->menuCallBackButton(waiting->getExitButton());
    EXPECT_TRUE(sent.empty());
    ASSERT_NE(failText(waiting), nullptr);
    // A cancel goes through the same failure label as a failed pairing, but without words.
    EXPECT_EQ(failText(waiting)->getString(), "");
}

TEST_F(WaitRival, ContinueAsksForTheLastRoomAgainAndHides)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    answered();
    // Shows the button without a cancel. After an exit press it would be visible but locked, and
    // the tap below would send nothing.
    waiting->ShowContinueButton();
    sent.clear();
    tapButton(waiting->getContinueButton());
    const std::vector<Json::Value> joins = sentOf(33);
    ASSERT_EQ(joins.size(), 1u);
    // Room 11 is the first one in the list joinRoom() delivers, behind the button it pressed.
    EXPECT_EQ(joins[0]["rno"].asInt(), 11);
    EXPECT_FALSE(waiting->getContinueButton()->isVisible());
    // Continue takes the same lock as exit, so this press must not send a cancel.
    waiting->menuCallBackButton(waiting->getExitButton());
    EXPECT_TRUE(sentOf(44).empty());
}

TEST_F(WaitRival, ARefusedJoinClosesTheWaitingLayerAtOnce)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    Json::Value refused(Json::objectValue);
    refused["msgid"] = 34;
    refused["result"] = 5;
    // Capture has to start before the delivery, because the line is logged while the answer is
    // handled.
    engine::Log::startCapture();
    deliver(refused);
    const std::string log = engine::Log::stopCapture();
    // Gone without any advance(). No reference was kept here, so waiting must not be used from
    // this point on.
    EXPECT_EQ(lobby()->getpWaitingLayer(), nullptr);
    EXPECT_EQ(lobby()->getChildByTag(3004), nullptr);
    EXPECT_NE(log.find(" Has no Rival......"), std::string::npos);
}

TEST_F(WaitRival, APairPushDuringTheExitPressStillPairsAndTheButtonsGo)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    answered();
    tapButton(waiting->getExitButton());
    // The cancel is already on its way when the pair push arrives, and the pairing still wins.
    ASSERT_EQ(sentOf(44).size(), 1u);

    deliver(pairPush("Bob"));
    EXPECT_NE(manager()->GetJsonDataFromMsgID(46), nullptr);
    EXPECT_EQ(waiting->getContinueButton(), nullptr);
    EXPECT_EQ(waiting->getExitButton(), nullptr);
    EXPECT_EQ(waiting->getChildByTag(2002), nullptr);
    EXPECT_EQ(waiting->getChildByTag(1001), nullptr);
    EXPECT_TRUE(waiting->isPaired());
    // The cancel's answer that crossed the pairing changes nothing.
    Json::Value cancelled(Json::objectValue);
    cancelled["msgid"] = 45;
    cancelled["result"] = 0;
    deliver(cancelled);
    // Without a pairing, the same answer puts up an empty text and shows the continue button.
    EXPECT_EQ(failText(waiting), nullptr);
    advance(0.5f);
    EXPECT_EQ(lobby()->getpWaitingLayer(), waiting);
    auto* rival = waiting->getChildByTag<RivalInfoSprite>(CLPvpWaitRivalLayer::kRivalPanelTag);
    ASSERT_NE(rival, nullptr);
    ASSERT_NE(rival->getpNameTTF(), nullptr);
    EXPECT_EQ(rival->getpNameTTF()->getString(), "Bob");
}

TEST_F(WaitRival, TheRivalPanelsSlideInTheBadgeLandsAndTheSceneSwitches)
{
    CLPvpWaitRivalLayer* waiting = joinRoom();
    ASSERT_NE(waiting, nullptr);
    const engine::Size size = director().getWinSize();
    deliver(pairPush());
    auto* own = waiting->getChildByTag<UserInfoSprite>(CLPvpWaitRivalLayer::kUserPanelTag);
    auto* rival = waiting->getChildByTag<RivalInfoSprite>(CLPvpWaitRivalLayer::kRivalPanelTag);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(rival, nullptr);
    EXPECT_FLOAT_EQ(own->getScale(), 2.054f);
    EXPECT_EQ(own->getLocalZOrder(), 100);
    // Both panels start beyond opposite sides of the window, before any time has passed.
    EXPECT_EQ(own->getPosition(), percent(-50, 85.187f));
    EXPECT_EQ(rival->getPosition(), percent(150, 14.9f));
    advance(0.45f);
    // Each panel travels exactly one window width, the user's to the right and the rival's to the
    // left.
    EXPECT_NEAR(own->getPositionX(), percent(-50, 0).x + size.width, 0.5f);
    EXPECT_NEAR(rival->getPositionX(), percent(150, 0).x - size.width, 0.5f);
    EXPECT_EQ(waiting->getChildByTag(CLPvpWaitRivalLayer::kVsBadgeTag), nullptr);
    advance(0.4f);
    engine::Node* badge = waiting->getChildByTag(CLPvpWaitRivalLayer::kVsBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), percent(50, 50));
    // At 0.85 seconds the badge is still oversized; it must have shrunk to its normal size by 1.2
    // seconds.
    EXPECT_GT(badge->getScale(), 1.5f);
    advance(0.35f);
    EXPECT_FLOAT_EQ(badge->getScale(), 1.0f);
    // At 1.2 seconds the switch has not begun; the black layer must be there by 1.75 seconds.
    EXPECT_EQ(pvpScene()->getpFadeLayer(), nullptr);
    advance(0.55f);
    // The switch has begun: the black layer fades in over the lobby.
    ASSERT_NE(pvpScene()->getpFadeLayer(), nullptr);
    EXPECT_EQ(pvpScene()->getpFadeLayer()->getLocalZOrder(), 10);
    advance(0.35f);
    // Under the black layer the duel has taken the lobby's place; the pair push is used up.
    EXPECT_FALSE(pvpScene()->getbSubReady());
    // With the lobby replaced, nothing here keeps waiting, own, rival or badge alive, so none of
    // them is touched again.
    EXPECT_EQ(lobby(), nullptr);
    EXPECT_NE(dynamic_cast<CLPvpingLayer*>(pvpScene()->getpShowNode()), nullptr);
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(46), nullptr);
    advance(0.35f);
    EXPECT_EQ(pvpScene()->getpFadeLayer(), nullptr);
}

TEST_F(WaitRival, APairPushOutsideThePvpSceneIsNotStored)
{
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    // Runs a frame without passing time, so the change of scene can take effect before the push
    // arrives.
    step(0);
    deliver(pairPush());
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(46), nullptr);
}

// ---------------------------------------------------------------- the rival's panel

TEST_F(WaitRival, TheRivalPanelReadsTheOpponent)
{
    // Takes whichever achievement comes first in the loaded table, so no fixed id is needed. The
    // table must not be empty, or begin() could not be dereferenced.
    const int known = JsonDataManager::shardJDManager()->getAchievementTable().begin()->first;
    const struct {
        const char* name;
        Json::Value pair;
        std::string shownName;
        int badges;
    } cases[] = {
        {"no opponent", Json::Value(Json::objectValue), "", 0},
        {"a name, no achievements", pairPush("Ann"), "Ann", 0},
        {"two achievements", [&] {
             Json::Value p = pairPush("Cy");
             p["opponent"]["achieve1"] = known;
             // The same id twice still gives two badges; duplicates are not merged.
             p["opponent"]["achieve2"] = known;
             return p;
         }(), "Cy", 2},
        {"a zero ends the row", [&] {
             Json::Value p = pairPush("Di");
             p["opponent"]["achieve1"] = known;
             p["opponent"]["achieve2"] = 0;
             // Never counted, although it is known: the zero before it ends the row, leaving one
             // badge instead of two.
             p["opponent"]["achieve3"] = known;
             return p;
         }(), "Di", 1},
        {"an unknown one is skipped", [&] {
             Json::Value p = pairPush("Ed");
             // This id must stay absent from the achievement table. The skipped entry leaves no
             // gap, as the known one after it is expected in the first place, at x 42.
             p["opponent"]["achieve1"] = 987654;
             p["opponent"]["achieve2"] = known;
             return p;
         }(), "Ed", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel has no parent here, so the RefPtr is what holds it. Even a pair without an
        // opponent must give a panel with an empty name label.
        engine::RefPtr<RivalInfoSprite> panel(RivalInfoSprite::create(c.pair));
        ASSERT_NE(panel.get(), nullptr);
        ASSERT_NE(panel->getpNameTTF(), nullptr);
        EXPECT_EQ(panel->getpNameTTF()->getString(), c.shownName);
        EXPECT_EQ(panel->getnBadgeCount(), c.badges);
        for (int k = 0; k < c.badges; ++k) {
            engine::Node* badge = panel->getChildByTag(RivalInfoSprite::kFirstBadgeTag + k);
            ASSERT_NE(badge, nullptr);
            // Badges are tagged and placed in the order shown, 53 units apart: 42 for the first
            // and 42 + 53 = 95 for the second.
            EXPECT_NEAR(badge->getPositionX(), refUnits(42 + 53.0f * k), 0.01f);
            EXPECT_NEAR(badge->getPositionY(), refUnits(38), 0.01f);
        }
    }
}

} // namespace
