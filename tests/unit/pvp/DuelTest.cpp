// The live duel on both screens: the score bars, the count-down, each kind of question, the rival's
// turn and answer, the question-card phase, the items' uses and effects, the role skills and the
// end. Server messages go through the dispatcher; requests are read back from the session's outbox.
#include "DuelFixture.h"

#include "pvp/DuelText.h"

#include "engine/LabelBMFont.h"

using namespace pvptest;

namespace {

// Drives a running duel with server messages and checks what the layer shows and what it sends
// back. Most tests enter a duel, deliver a question so that a board exists, then deliver further
// messages or press items and step the clock. The duel layer, the kept messages and the player's
// items are shared state, so tables of cases usually enter a new duel for each row. DuelRoutes
// sends the same messages while another scene runs, and the last test checks the text formatting
// by itself.
class Duel : public DuelTest {};

// ---------------------------------------------------------------- building and points

TEST_P(Duel, TheDuelTakesTheLobbysPlaceWithPanelsBarsAndTheEquippedItems)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(pvpScene()->getbSubReady());
    EXPECT_EQ(layer->getRivalName(), "对手小明");
    ASSERT_NE(layer->getChildByTag(CLPvpingLayer::kRivalPanelTag), nullptr);
    // Props first, then cards, each kind in its places; nothing usable before a question.
    const struct {
        int no;
        bool card;
        float x;
    } items[] = {{46, false, 5}, {47, false, 23.281f}, {1, true, 41.5625f}, {4, true, 59.84375f}};
    // The places are 18.28125 percent of the width apart, starting at 5 percent. Card 4 is the
    // fourth item and so stands at 5 + 3 x 18.28125 = 59.84375, directly after the props with no
    // gap between the kinds.
    for (const auto& i : items) {
        SCOPED_TRACE(i.no);
        CLFightPropItem* it = item(i.no, i.card);
        ASSERT_NE(it, nullptr);
        EXPECT_NEAR(it->getPositionX(), percent(i.x, 0).x, 0.5f);
        EXPECT_FALSE(it->isEnabled());
    }
    EXPECT_EQ(layer->getpPorpMenu()->getChildrenCount(), 4u);
    // The player's board is made by the first question, so tests that use ownBoard() have to
    // deliver one before.
    EXPECT_EQ(layer->getpTopicLayer(), nullptr);
}

TEST_P(Duel, ScoreBarsShowTenTimesTheGoalAndTenPointsFillABar)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    const float full = refUnits(CLPvpingLayer::kBarWidth);
    const struct {
        int goal;
        const char* shown;
        float width;
    } cases[] = {{12, "120", full}, {10, "100", full}, {5, "50", full / 2}, {1, "10", full / 10}, {0, "0", 0}, {-2, "-20", 0}};
    // The number and the bar part ways outside 0 to 10: a goal of 12 reads "120" on a bar that
    // stays at full width, and -2 reads "-20" on a bar of width 0 rather than a negative one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goal);
        deliver(question("must", 1, 10, c.goal, c.goal));
        EXPECT_EQ(layer->getnSelfCurLife(), c.goal * 10);
        EXPECT_EQ(layer->getpSelfScoreTTF()->getString(), c.shown);
        EXPECT_EQ(layer->getpRivalScoreTTF()->getString(), c.shown);
        EXPECT_NEAR(layer->getpSelfScoreSpr()->getContentSize().width, c.width, 0.01f);
        EXPECT_NEAR(layer->getpRivalScoreSpr()->getContentSize().width, c.width, 0.01f);
        // Only the width follows the points; the height has to stay even when the bar is empty.
        EXPECT_NEAR(layer->getpSelfScoreSpr()->getContentSize().height, refUnits(CLPvpingLayer::kBarHeight), 0.01f);
    }
    // Each side has its own goal.
    deliver(question("must", 1, 10, 3, 7));
    EXPECT_EQ(layer->getpSelfScoreTTF()->getString(), "30");
    EXPECT_EQ(layer->getpRivalScoreTTF()->getString(), "70");
}

// ---------------------------------------------------------------- the count-down

TEST_P(Duel, TheCountDownTurnsRedForTheLastFiveSecondsAndSendsNothingAtZero)
{
    ASSERT_NE(enterDuel(), nullptr);
    deliver(question("must", 1, 7));
    answered();
    sent.clear();
    EXPECT_EQ(countDownText(), "7");
    const struct {
        const char* shown;
        bool red;
    } seconds[] = {{"6", false}, {"5", true}, {"4", true}, {"3", true}, {"2", true}, {"1", true}, {"0", true}};
    for (const auto& s : seconds) {
        SCOPED_TRACE(s.shown);
        advance(1.0f);
        EXPECT_EQ(countDownText(), s.shown);
        const engine::Color3B colour = duel()->getpSchedueTTF()->getColor();
        // Red means exactly full red with no green or blue. The count starts at 7, so the first
        // row, "6", is still white and the change comes with "5".
        EXPECT_EQ(colour.g == 0 && colour.b == 0 && colour.r == 255, s.red);
    }
    // Three seconds beyond the end: the text must not go below zero, and running out of time is
    // not an answer, so no request 36 leaves and no wait overlay comes up.
    advance(3.0f);
    EXPECT_EQ(countDownText(), "0");
    EXPECT_TRUE(sent.of(36).empty());
    EXPECT_FALSE(waitShown());
    // The next question starts white again.
    deliver(question("must", 2, 9));
    EXPECT_EQ(countDownText(), "9");
    EXPECT_EQ(duel()->getpSchedueTTF()->getColor().g, 255);
}

TEST_P(Duel, AddedTimeShowsAtOnceAndTheCountDownGoesOnFromIt)
{
    ASSERT_NE(enterDuel(), nullptr);
    deliver(question("turns", 1, 10, 0, 0, true));
    advance(7.0f);
    ASSERT_EQ(countDownText(), "3");
    deliver(propUsed(46, true, "D1", 0, 5));
    // 3 seconds left plus the 5 in "arg2" give 8, checked before the clock moves so that the new
    // time cannot be waiting for the next tick.
    EXPECT_EQ(countDownText(), "8");
    EXPECT_EQ(duel()->getnSchTime(), 8);
    advance(1.0f);
    EXPECT_EQ(countDownText(), "7");
}

// ---------------------------------------------------------------- the kinds of question

TEST_P(Duel, EachKindOfQuestionHasItsView)
{
    // The kinds are 0 for "must", 1 for "turns" and 2 for "snatch". Both turns have kind 1, and
    // only "replier" tells them apart: with it the own board shows, without it the rival's view.
    // The unknown type leaves the kind alone, which in a new duel is 0.
    const struct {
        const char* name;
        Json::Value push;
        int kind;
        bool ownShown;
        bool rivalView;
        bool badge;
        bool propsUsable;
    } cases[] = {
        {"must", question("must", 1), 0, true, false, false, false},
        {"own turn", question("turns", 2, 10, 0, 0, true), 1, true, false, false, true},
        {"rival's turn", question("turns", 3), 1, false, true, false, false},
        {"snatch", question("snatch", 4), 2, true, false, true, false},
        {"unknown type keeps the kind", question("quiz", 5), 0, true, false, false, false},
    };
    // A snatch's badge goes with its question.
    {
        CLPvpingLayer* layer = enterDuel();
        ASSERT_NE(layer, nullptr);
        deliver(question("snatch", 1));
        ASSERT_NE(ownBoard()->getBoard()->getChildByTag(CLPvpingLayer::kResponderTag), nullptr);
        deliver(question("must", 2));
        step();
        EXPECT_EQ(ownBoard()->getBoard()->getChildByTag(CLPvpingLayer::kResponderTag), nullptr);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLPvpingLayer* layer = enterDuel();
        ASSERT_NE(layer, nullptr);
        deliver(c.push);
        advance(0.7f);
        EXPECT_EQ(layer->getnTurns(), c.kind);
        ASSERT_NE(ownBoard(), nullptr);
        EXPECT_EQ(ownBoard()->isVisible(), c.ownShown);
        EXPECT_EQ(layer->getpPTopicLayer() != nullptr, c.rivalView);
        engine::Node* badge = ownBoard()->getBoard()->getChildByTag(CLPvpingLayer::kResponderTag);
        EXPECT_EQ(badge != nullptr, c.badge);
        if (badge) {
            EXPECT_NEAR(badge->getPositionY(), ownBoard()->getBoard()->getContentSize().height * 0.9f, 1.0f);
        }
        EXPECT_EQ(layer->GetPropMenuEnable(), c.propsUsable);
        // The expected words come from the question bank itself, under the number in the push, so
        // a change of the bank's text does not break the test.
        const CLTopicData* record =
            JsonDataManager::shardJDManager()->GetTopicDataFromID("XW", c.push["query"].asInt());
        ASSERT_NE(record, nullptr);
        const std::string shown = c.rivalView ? layer->getpPTopicLayer()->getpTextTTF()->getString()
                                              : ownBoard()->getpTopicTextTTF()->getString();
        EXPECT_EQ(shown, record->getsTopicDesc());
        // Only questions put to the player count as rounds: the first one makes it 1, a rival's
        // turn leaves it at 0.
        EXPECT_EQ(layer->getnRoundIndex(), c.rivalView ? 0 : 1);
    }
}

TEST_P(Duel, TheRivalsTurnShowsATipAndTheAnswersInTheRecordsOrderAndTheOwnTurnComesBack)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("turns", 1, 8, 2, 3));
    EXPECT_EQ(tips().back(), uiText("RivalQuestionRound"));
    CLPvpTopicLayer* view = layer->getpPTopicLayer();
    ASSERT_NE(view, nullptr);
    const CLTopicData* record = JsonDataManager::shardJDManager()->GetTopicDataFromID("XW", 1);
    ASSERT_NE(record, nullptr);
    for (int i = 0; i < 4; ++i) {
        engine::MenuItemSprite* answer = view->getAnswerItem(i);
        ASSERT_NE(answer, nullptr);
        EXPECT_FALSE(answer->isEnabled());
        // Not shuffled: the record's own order.
        engine::LabelTTF* label = nullptr;
        // The answer's text is a child of its button, so the first text label among the children
        // is taken.
        for (engine::Node* child : answer->getChildren()) {
            if (!label)
                label = dynamic_cast<engine::LabelTTF*>(child);
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), record->getvAnswerList()[static_cast<size_t>(i)]);
    }
    // The rival's view has a count-down label of its own, started from the push's 8 seconds; the
    // label on the player's board is a different one.
    ASSERT_NE(layer->getpSchedueTTFpvp(), nullptr);
    advance(1.0f);
    EXPECT_EQ(layer->getpSchedueTTFpvp()->getString(), "7");
    EXPECT_EQ(layer->getpRivalScoreTTF()->getString(), "30");
    // The player's turn removes the view.
    deliver(question("turns", 2, 8, 2, 3, true));
    EXPECT_EQ(layer->getpPTopicLayer(), nullptr);
    EXPECT_TRUE(ownBoard()->isVisible());
}

TEST_P(Duel, TappingAnAnswerSendsItsPlaceInTheRecordWithTheWaitOverlay)
{
    ASSERT_NE(enterDuel(), nullptr);
    deliver(question("must", 1));
    answered();
    sent.clear();
    // The own board can show the answers in another order than the record. Answer 1 may stand at
    // place 2, for example, and the request must still carry 1, the number in the record, not the
    // place.
    const int place = placeOfAnswer(1);
    ASSERT_GE(place, 0);
    ownBoard()->onAnswerMenuClicked(ownBoard()->getAnswerItem(place));
    const std::vector<Json::Value> submits = sent.of(36);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0]["submit"].asInt(), 1);
    EXPECT_TRUE(waitShown());
    // The pressed button is locked while the reply is awaited, so the same answer cannot be sent
    // twice.
    EXPECT_FALSE(ownBoard()->getAnswerItem(place)->isEnabled());
}

TEST_P(Duel, AQuestionTheBanksDoNotHoldEmptiesTheBoardAndTheDuelGoesOn)
{
    ASSERT_NE(enterDuel(), nullptr);
    deliver(question("must", 99999, 5));
    answered();
    sent.clear();
    EXPECT_EQ(ownBoard()->getpTopicTextTTF()->getString(), "");
    // With no question on the board a press has no answer to report, so it must send nothing. The
    // count-down still runs through its 5 seconds.
    ownBoard()->onAnswerMenuClicked(ownBoard()->getAnswerItem(0));
    advance(6.0f);
    EXPECT_EQ(countDownText(), "0");
    EXPECT_TRUE(sent.of(36).empty());
    // An unknown bank in the rival's turn: an empty view.
    deliver(question("turns", 1, 5, 0, 0, false, "ZZ"));
    ASSERT_NE(duel()->getpPTopicLayer(), nullptr);
    EXPECT_EQ(duel()->getpPTopicLayer()->getpTextTTF()->getString(), "");
    // The server moves on: the next question shows.
    deliver(question("snatch", 2, 5));
    EXPECT_NE(ownBoard()->getpTopicTextTTF()->getString(), "");
}

// The steps of enterDuel are done by hand here, because the question has to arrive between
// entering the lobby and changing to the duel.
TEST_P(Duel, AFirstQuestionWhileTheLobbyIsShownIsKeptForTheDuel)
{
    ASSERT_NE(enterLobby(), nullptr);
    deliver(question("must", 3, 9, 1, 2));
    ASSERT_NE(lobby(), nullptr);
    ASSERT_NE(manager()->GetJsonDataFromMsgID(35), nullptr);
    own({{46, 1}}, {});
    manager()->AddJsonDataToList(pairPush());
    pvpScene()->ChangeSceneCall();
    ASSERT_NE(duel(), nullptr);
    // The new duel took the question out of the kept messages as it was built. Left there, it
    // could be applied again later. The board, the 9 seconds and the rival's 2 x 10 points show
    // that it was used.
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(35), nullptr);
    ASSERT_NE(ownBoard(), nullptr);
    const CLTopicData* record = JsonDataManager::shardJDManager()->GetTopicDataFromID("XW", 3);
    EXPECT_EQ(ownBoard()->getpTopicTextTTF()->getString(), record->getsTopicDesc());
    EXPECT_EQ(countDownText(), "9");
    EXPECT_EQ(duel()->getpRivalScoreTTF()->getString(), "20");
}

// ---------------------------------------------------------------- the rival's answer

TEST_P(Duel, TheRivalsAnswerFlashesOnlyForOneToFour)
{
    const struct {
        Json::Value submitted;
        int flashed; // item index, -1 for none
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, -1}, {"2", 1}, {Json::Value(), -1}};
    // An answer number n lights button n - 1, and a number sent as text is read too: "2" lights
    // index 1. 0, 5 and null light nothing, so no button outside the four is reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.submitted.toStyledString());
        CLPvpingLayer* layer = enterDuel();
        ASSERT_NE(layer, nullptr);
        deliver(question("turns", 1));
        CLPvpTopicLayer* view = layer->getpPTopicLayer();
        ASSERT_NE(view, nullptr);
        deliver(rivalAnswer(c.submitted));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view->getAnswerItem(i)->isSelected(), i == c.flashed) << i;
        // The flash is short: 0.15 s later no button may still look pressed.
        advance(0.15f);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(view->getAnswerItem(i)->isSelected()) << i;
    }
}

TEST_P(Duel, TheRivalsAnswerOutsideTheRivalsTurnShowsNothing)
{
    ASSERT_NE(enterDuel(), nullptr);
    deliver(question("must", 1));
    deliver(rivalAnswer(2));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ownBoard()->getAnswerItem(i)->isSelected());
}

// ---------------------------------------------------------------- the question-card phase

TEST_P(Duel, TheRivalsCardPhaseOnlyUpdatesThePoints)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("must", 1));
    // "ready" set to true means the phase is the rival's. The player's cards stay locked, yet the
    // points in the push still count: 4 and 6 become "40" and "60".
    deliver(cardPhase(true, 5, 4, 6));
    EXPECT_FALSE(layer->getbCanUsePropCard());
    EXPECT_FALSE(item(1, true)->isEnabled());
    EXPECT_FALSE(layer->getpSchUseProTTF()->isVisible());
    EXPECT_EQ(layer->getpSelfScoreTTF()->getString(), "40");
    EXPECT_EQ(layer->getpRivalScoreTTF()->getString(), "60");
}

TEST_P(Duel, TheOwnCardPhaseEnablesTheCardsCountsDownAndEnds)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    // The own turn enables the props first, so that finding prop 46 disabled below is the work of
    // the card phase.
    deliver(question("turns", 1, 10, 0, 0, true));
    ASSERT_TRUE(item(46, false)->isEnabled());
    deliver(cardPhase(false, 3));
    EXPECT_TRUE(layer->getbCanUsePropCard());
    EXPECT_TRUE(item(1, true)->isEnabled());
    EXPECT_TRUE(item(4, true)->isEnabled());
    EXPECT_FALSE(item(46, false)->isEnabled());
    EXPECT_TRUE(layer->getpSchUseProTTF()->isVisible());
    EXPECT_EQ(layer->getpSchUseProTTF()->getString(), "出题阶段：还有3秒可以使用题卡");
    // Each second the cards jump and the text counts down.
    const float restY = item(1, true)->getPositionY();
    // Just past the first tick, which catches the cards in the middle of their jump. The prop must
    // not join in, so it is compared with its fixed height.
    advance(1.05f);
    EXPECT_GT(item(1, true)->getPositionY(), restY);
    EXPECT_EQ(item(46, false)->getPositionY(), percent(0, 1.458f).y);
    EXPECT_EQ(layer->getpSchUseProTTF()->getString(), "出题阶段：还有2秒可以使用题卡");
    advance(0.3f);
    EXPECT_NEAR(item(1, true)->getPositionY(), restY, 0.01f);
    // 3.35 s have passed in all, more than the 3 s of the phase, so it has ended by its own clock
    // with no message from the server.
    advance(2.0f);
    EXPECT_EQ(layer->getnSchUseCardTime(), 0);
    EXPECT_FALSE(layer->getpSchUseProTTF()->isVisible());
    EXPECT_FALSE(item(1, true)->isEnabled());
}

TEST_P(Duel, AnOwnTurnOrASnatchEndsTheCardPhase)
{
    for (const Json::Value& next : {question("turns", 2, 10, 0, 0, true), question("snatch", 2)}) {
        SCOPED_TRACE(next["type"].asString());
        CLPvpingLayer* layer = enterDuel();
        ASSERT_NE(layer, nullptr);
        deliver(question("must", 1));
        // Nine seconds are given and the clock is not moved afterwards, so only the next question
        // can have ended the phase.
        deliver(cardPhase(false, 9));
        ASSERT_TRUE(item(1, true)->isEnabled());
        deliver(next);
        EXPECT_FALSE(item(1, true)->isEnabled());
        EXPECT_FALSE(layer->getpSchUseProTTF()->isVisible());
        EXPECT_TRUE(item(46, false)->isEnabled());
    }
}

// ---------------------------------------------------------------- using items

TEST_P(Duel, PressingAnItemSendsItsRequestAndDisablesItsKind)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("turns", 1, 10, 0, 0, true));
    answered();
    sent.clear();
    // The handler is called directly. The props must be locked as soon as the request is out,
    // before any reply, or a second prop could be sent in the same wait.
    layer->onPropMenuPress(item(47, false));
    ASSERT_EQ(sent.of(37).size(), 1u);
    EXPECT_EQ(sent.of(37)[0]["prop"].asInt(), 47);
    EXPECT_TRUE(waitShown());
    EXPECT_FALSE(layer->GetPropMenuEnable());
    answered();

    deliver(cardPhase(false, 9));
    layer->onPropMenuPress(item(4, true));
    ASSERT_EQ(sent.of(41).size(), 1u);
    EXPECT_EQ(sent.of(41)[0]["card"].asInt(), 4);
    // Card 4 was pressed but card 1 is checked: one use closes the phase for the whole kind, and
    // its text goes as well.
    EXPECT_FALSE(item(1, true)->isEnabled());
    EXPECT_FALSE(layer->getpSchUseProTTF()->isVisible());
}

TEST_P(Duel, AUseTakesOneUnitTheLastRemovesTheButtonAndTheRestCoolDown)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("turns", 1, 10, 0, 0, true));
    // One of three: "2" and two questions of cooling.
    deliver(propUsed(46, true, "D5", 0, 0, 2));
    ASSERT_NE(item(46, false), nullptr);
    EXPECT_EQ(item(46, false)->getpNumLabel()->getString(), "2");
    EXPECT_EQ(item(46, false)->getnCoolRound(), 2);
    // The player's own record has to go down with the number on the button, 3 to 2 in both, or the
    // two would disagree from then on.
    EXPECT_EQ(user()->GetPropFromId(46)->getnNum(), 2);
    deliver(question("turns", 2, 10, 0, 0, true));
    // Each new question takes one off the cooling: of the 2 set by the use, 1 is left here and the
    // prop stays locked, and the next question brings it to 0.
    EXPECT_FALSE(item(46, false)->isEnabled());
    deliver(question("turns", 3, 10, 0, 0, true));
    EXPECT_TRUE(item(46, false)->isEnabled());
    // The last unit: the button goes, and the item leaves the player's items.
    deliver(propUsed(47, true, "D5"));
    EXPECT_EQ(item(47, false), nullptr);
    EXPECT_EQ(user()->GetPropFromId(47), nullptr);
    // No card phase is open at this point. A use reply is applied whenever it comes; the phase
    // only governs whether the buttons can be pressed.
    deliver(cardUsed(4, true));
    EXPECT_EQ(item(4, true), nullptr);
    deliver(cardUsed(1, true, 1));
    EXPECT_EQ(item(1, true)->getpNumLabel()->getString(), "1");
    // Of the four buttons at the start, prop 47 and card 4 had a single unit each and are gone;
    // prop 46 and card 1 remain.
    EXPECT_EQ(layer->getpPorpMenu()->getChildrenCount(), 2u);
}

TEST_P(Duel, UseLinesTellWhoUsedWhat)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("must", 1));
    const CardJueseDaoju* time = JsonDataManager::shardJDManager()->GetArticleFromNo(46);
    const CardJueseDaoju* card = JsonDataManager::shardJDManager()->GetArticleFromNo(4);
    deliver(propUsed(46, false, "D1", 0, 5));
    // "useself" chooses both the line and its opening word: false writes to the rival's label,
    // true to the player's. The rest is the kind and the name from the item's record.
    EXPECT_EQ(layer->getpUERivalTTF()->getString(), uiText("RUse") + uiText("Prop") + time->getsArtClassName());
    deliver(cardUsed(4, true));
    EXPECT_EQ(layer->getpUESelfTTF()->getString(), uiText("IUse") + uiText("Card") + card->getsArtClassName());
    // A card's line fades after 4 s.
    EXPECT_EQ(layer->getpUESelfTTF()->getOpacity(), 255);
    advance(7.0f);
    EXPECT_EQ(layer->getpUESelfTTF()->getOpacity(), 0);
    // The rival's prop has no effect here: no added time, no overlay.
    EXPECT_EQ(layer->getChildByTag(CLPvpingLayer::kEffectTag), nullptr);
    EXPECT_LE(layer->getnSchTime(), 10);
}

TEST_P(Duel, EachPropClassHasItsEffectOnScreen)
{
    const struct {
        const char* effect;
        int arg1;
        int arg2;
    } cases[] = {{"D1", 0, 5}, {"D2", 2, 0}, {"D3", 4, 0}, {"D4", 3, 0}, {"D5", 1, 1}, {"D9", 1, 1}};
    // The same prop 48 is used for every class, since the effect follows "class" in the reply and
    // not the prop's number. D1 adds "arg2" seconds, D2 hides answer "arg1", D3 adds "arg1" to the
    // points and D4 points at answer "arg1". D5 and D9 change none of these.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        CLPvpingLayer* layer = enterDuel({{46, 3}, {48, 3}}, {});
        ASSERT_NE(layer, nullptr);
        deliver(question("turns", 1, 10, 2, 0, true));
        deliver(propUsed(48, true, c.effect, c.arg1, c.arg2));
        // Every own prop plays its effect over the duel, removed after 1.1 s.
        EXPECT_NE(layer->getChildByTag(CLPvpingLayer::kEffectTag), nullptr);
        const std::string effect = c.effect;
        EXPECT_EQ(layer->getnSchTime(), effect == "D1" ? 15 : 10);
        for (int answer = 1; answer <= 4; ++answer) {
            // "arg1" is an answer number of the record, not a place on the screen, so each answer
            // is looked up through placeOfAnswer before its visibility is checked.
            const bool hidden = effect == "D2" && answer == c.arg1;
            EXPECT_EQ(ownBoard()->getAnswerItem(placeOfAnswer(answer))->isVisible(), !hidden) << answer;
        }
        // D3 adds to the points as shown and not to the goal: a goal of 2 gives 20, and 4 more
        // make 24, not 60.
        EXPECT_EQ(layer->getnSelfCurLife(), effect == "D3" ? 24 : 20);
        EXPECT_EQ(layer->getpSelfScoreTTF()->getString(), effect == "D3" ? "24" : "20");
        // The finger may not exist before a prop has called for it, so null counts as hidden.
        engine::Sprite* finger = ownBoard()->getpFinger();
        EXPECT_EQ(finger && finger->isVisible(), effect == "D4");
        if (effect == "D4") {
            const engine::Node* target = ownBoard()->getAnswerItem(placeOfAnswer(3));
            EXPECT_NEAR(finger->getPositionX(), target->getPositionX() + refUnits(70), 0.5f);
        }
        advance(1.2f);
        EXPECT_EQ(layer->getChildByTag(CLPvpingLayer::kEffectTag), nullptr);
        // The next question shows every answer again and the server's points.
        deliver(question("turns", 2, 10, 2, 0, true));
        for (int place = 0; place < 4; ++place)
            EXPECT_TRUE(ownBoard()->getAnswerItem(place)->isVisible());
        // The push's goal replaces the shown points, so the 4 added by D3 last only until the
        // server's next count: 2 x 10 is 20 again.
        EXPECT_EQ(layer->getnSelfCurLife(), 20);
    }
}

TEST_P(Duel, AUseReplyForAnItemNotOnTheBarStillShowsTextAndEffect)
{
    CLPvpingLayer* layer = enterDuel({{46, 1}}, {});
    ASSERT_NE(layer, nullptr);
    deliver(question("turns", 1, 10, 0, 0, true));
    deliver(propUsed(49, true, "D1", 0, 3));
    // The 3 seconds are added to the 10 of the question although prop 49 has no button, and no
    // unit is taken from another item in its stead.
    EXPECT_EQ(layer->getnSchTime(), 13);
    EXPECT_NE(layer->getChildByTag(CLPvpingLayer::kEffectTag), nullptr);
    EXPECT_NE(layer->getpUESelfTTF()->getString(), "");
    EXPECT_EQ(item(46, false)->getnCount(), 1);
}

// ---------------------------------------------------------------- role skills

Json::Value roleSkill(int role, int index, bool me)
{
    Json::Value push(Json::objectValue);
    push["msgid"] = 112;
    push["result"] = 0;
    push["role"] = role;
    push["index"] = index;
    // Tells whose role acted: true for the player's own, false for the rival's.
    push["me"] = me;
    return push;
}

TEST_P(Duel, TheLuckyCatLetsThePlayerAnswerAgain)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("must", 1));
    answered();
    sent.clear();
    // One answer locks all four buttons and raises the wait overlay. This is the state from which
    // the skill has to free the player.
    ownBoard()->onAnswerMenuClicked(ownBoard()->getAnswerItem(0));
    ASSERT_FALSE(ownBoard()->getAnswerItem(1)->isEnabled());
    ASSERT_TRUE(waitShown());
    deliver(roleSkill(52, 1, true));
    EXPECT_FALSE(waitShown());
    EXPECT_NE(ownBoard()->getChildByTag(CLPveTopicLayer::kSkillTag), nullptr);
    for (int place = 0; place < 4; ++place)
        EXPECT_TRUE(ownBoard()->getAnswerItem(place)->isEnabled());
    EXPECT_EQ(tips().back(), uiText("RetryToAnswer"));
    // Number and index go back to 0 once the skill has been shown, so the next view does not play
    // it again.
    EXPECT_EQ(manager()->getnPvpRoleIndex(), 0);
    EXPECT_EQ(manager()->getnPvpRoleId(), 0);
    advance(2.1f);
    EXPECT_EQ(ownBoard()->getChildByTag(CLPveTopicLayer::kSkillTag), nullptr);

    // The rival's lucky cat: the show, no second chance for the player.
    const size_t tipCount = tips().size();
    // Locked by hand, so that a rival's skill that wrongly opened the answers would be noticed.
    ownBoard()->SetAnswersEnable(false);
    deliver(roleSkill(52, 2, false));
    EXPECT_NE(ownBoard()->getChildByTag(CLPveTopicLayer::kSkillTag), nullptr);
    EXPECT_FALSE(ownBoard()->getAnswerItem(0)->isEnabled());
    EXPECT_EQ(tips().size(), tipCount);
}

TEST_P(Duel, OtherRolesPlayOnTheNextRivalTurn)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("must", 1));
    deliver(roleSkill(53, 1, false));
    // Role 53 does not play on the player's board. It is kept in the manager until a rival's turn
    // builds its view, which plays it and sets the number back to 0.
    EXPECT_EQ(manager()->getnPvpRoleId(), 53);
    EXPECT_EQ(ownBoard()->getChildByTag(CLPveTopicLayer::kSkillTag), nullptr);
    deliver(question("turns", 2));
    ASSERT_NE(layer->getpPTopicLayer(), nullptr);
    EXPECT_NE(layer->getpPTopicLayer()->getChildByTag(CLPvpTopicLayer::kSkillTag), nullptr);
    EXPECT_EQ(manager()->getnPvpRoleId(), 0);
}

// ---------------------------------------------------------------- the end

TEST_P(Duel, TheEndWithGoldShowsTheResultAndWithoutItTheRoulette)
{
    // "gold" alone decides the way: with it the result comes at once, without it the wheel comes
    // first, for stamps won and lost alike.
    const struct {
        const char* name;
        Json::Value fields;
        bool roulette;
        int direct;
    } cases[] = {
        {"advanced stamps", [] {
             Json::Value f(Json::objectValue);
             f["gold"] = ints({1});
             f["addScore"] = 12;
             return f;
         }(),
         false, 0},
        {"stamps won", [] {
             Json::Value f(Json::objectValue);
             f["yh"] = ints({3, 0});
             return f;
         }(),
         true, 0},
        {"stamps lost, rival left", [] {
             Json::Value f(Json::objectValue);
             f["lost"] = ints({3, 0});
             f["direct"] = 1;
             return f;
         }(),
         true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLPvpingLayer* layer = enterDuel();
        ASSERT_NE(layer, nullptr);
        deliver(question("must", 1));
        manager()->SetWaitNetLayer(true);
        deliver(duelEnd(c.fields));
        EXPECT_FALSE(waitShown());
        // A push without "direct" has to write 0, because the manager keeps this value beyond a
        // single duel.
        EXPECT_EQ(manager()->getnDirect(), c.direct);
        EXPECT_EQ(layer->getChildByTag(CLPvpingLayer::kRouletteTag) != nullptr, c.roulette);
        EXPECT_EQ(layer->getChildByTag(CLPvpingLayer::kResultTag) != nullptr, !c.roulette);
        if (c.roulette) {
            // The push is stored while the wheel turns, since the result shown afterwards is built
            // from it.
            EXPECT_EQ(manager()->getvNetData()["msgid"].asInt(), 55);
        }
        // A question after the end changes nothing.
        deliver(question("snatch", 2));
        // The late question is a snatch, which would set the kind to 2. It stays at the 0 of the
        // "must" question, so the push was ignored.
        EXPECT_EQ(layer->getnTurns(), 0);
    }
}

TEST_P(Duel, TheCountDownIsSilentUnderTheResult)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("must", 1, 6));
    Json::Value fields(Json::objectValue);
    fields["gold"] = ints({1});
    deliver(duelEnd(fields));
    // Two seconds on, a count from 6 would be at 4 and red if the duel were still open, so the
    // white label shows that the pulse has stopped.
    advance(2.0f);
    // No red pulse: the result covers the duel.
    EXPECT_EQ(duel()->getpSchedueTTF()->getColor().g, 255);
}

TEST_P(Duel, RefusedAnswersAndItemsEndTheWaitWithoutADialog)
{
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("turns", 1, 10, 0, 0, true));
    // Each pair is a message number and a result other than 0: refusals of an answer (36), a prop
    // (38) and a card (42). Each must only close the wait, leaving the same duel layer and no
    // scene change pending.
    for (const auto& refusal : {std::make_pair(36, 39), std::make_pair(36, 25), std::make_pair(38, 36),
                                std::make_pair(42, 37), std::make_pair(38, 1)}) {
        SCOPED_TRACE(refusal.first * 100 + refusal.second);
        manager()->SetWaitNetLayer(true);
        Json::Value reply(Json::objectValue);
        reply["msgid"] = refusal.first;
        reply["result"] = refusal.second;
        deliver(reply);
        EXPECT_FALSE(waitShown());
        EXPECT_EQ(duel(), layer);
        EXPECT_FALSE(manager()->hasSceneChangeFun());
    }
    step();
    EXPECT_EQ(m_game->getChildByTag(CLNetWorkManager::kDialogTag), nullptr);
    // A refused use costs nothing: all three units of prop 46 are still there.
    EXPECT_EQ(item(46, false)->getnCount(), 3);
}

TEST_P(Duel, StrangeBodiesLeaveTheDuelRunning)
{
    ASSERT_NE(enterDuel(), nullptr);
    // Raw text is used because the fixture's builders give each field its proper type. The rows
    // leave fields out, give them other types, or send negative and very large numbers; points are
    // shown ten times the goal, and 2147483647 times ten does not fit in an int.
    const char* bodies[] = {
        R"({"msgid":35})",
        R"({"msgid":35,"type":7,"catalog":[1],"query":"x","times":"9","goal":{"a":1},"opponent":"b"})",
        R"({"msgid":35,"type":"turns","times":-5})",
        R"({"msgid":35,"type":"must","catalog":"XW","query":1,"times":2147483647,"goal":2147483647})",
        R"({"msgid":114,"opponent":{"submited":[1]}})",
        R"({"msgid":56,"ready":"no","times":{"x":1}})",
        R"({"msgid":56,"ready":false,"times":-3})",
        R"({"msgid":38,"useself":true,"prop":"46","class":["D1"],"arg2":2147483647})",
        R"({"msgid":38,"useself":"yes","prop":null,"class":"D2","arg1":99})",
        R"({"msgid":42,"useself":true,"card":{"no":1}})",
        R"({"msgid":112,"role":"52","index":[],"me":"true"})",
        R"({"msgid":114})",
    };
    for (const char* text : bodies) {
        SCOPED_TRACE(text);
        CLNetWorkManager::shardNetWorkManager()->DispatchBody(text);
        // The clock runs after each body, so the count-downs and effects also work with whatever
        // it set. All rows go to the same duel, one on top of the other, and a plain question must
        // still show properly at the end.
        advance(0.3f);
        ASSERT_NE(duel(), nullptr);
    }
    deliver(question("must", 2, 5));
    EXPECT_EQ(countDownText(), "5");
}

INSTANTIATE_TEST_SUITE_P(Frames, Duel, ::testing::ValuesIn(frames()), frameName);

// ---------------------------------------------------------------- outside the duel

class DuelRoutes : public DuelTest {};

TEST_P(DuelRoutes, DuelMessagesOutsideThePvpSceneOnlyEndTheWait)
{
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    step(0);
    CLSceneLayer* city = manager()->getpRunningScene();
    Json::Value end(Json::objectValue);
    end["yh"] = ints({3});
    for (const Json::Value& body : {question("must"), rivalAnswer(2), cardPhase(false), propUsed(46, true, "D1"),
                                    cardUsed(1, true), duelEnd(end)}) {
        SCOPED_TRACE(body["msgid"].asInt());
        manager()->SetWaitNetLayer(true);
        deliver(body);
        EXPECT_FALSE(waitShown());
        EXPECT_EQ(manager()->getpRunningScene(), city);
        // None of these may be kept. A question left behind here would otherwise be taken by the
        // next duel as its first, as one that arrives in the lobby is.
        EXPECT_EQ(manager()->GetJsonDataFromMsgID(body["msgid"].asInt()), nullptr);
    }
    // A role skill is kept for the next duel view whatever scene runs.
    Json::Value role(Json::objectValue);
    role["msgid"] = 112;
    role["role"] = 53;
    role["index"] = 2;
    deliver(role);
    EXPECT_EQ(manager()->getnPvpRoleId(), 53);
    EXPECT_EQ(manager()->getnPvpRoleIndex(), 2);
}

INSTANTIATE_TEST_SUITE_P(Frames, DuelRoutes, ::testing::ValuesIn(frames()), frameName);

TEST(DuelText, FormatsTakeTheirArgumentsInOrderAndNothingElse)
{
    const struct {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"还有%d秒", {"5"}, "还有5秒"},
        {"你战胜了%s，赢得了%s印花！", {"小明", "普通"}, "你战胜了小明，赢得了普通印花！"},
        {"%s and %i", {"a"}, "a and "},
        {"100%% sure %x %n %", {}, "100% sure %x %n %"},
        {"no arguments", {"unused"}, "no arguments"},
        {"%s%s%s%s%s%s%s%s", {"1", "2"}, "12"},
        {"", {}, ""},
    };
    // Missing arguments become empty text, as in "a and ", and spare ones are dropped. "%%" gives
    // one percent sign, while unknown marks such as %x and a lone % at the end stay as written.
    for (const auto& c : cases)
        EXPECT_EQ(FillTextFormat(c.format, c.args), c.expected) << c.format;
}

} // namespace
