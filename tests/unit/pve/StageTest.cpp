// The stage itself: topic icons and goods by shelf class, the countdown, the question timer with its
// red clock, jolt and time-out, the props with their cooling and effects, answering, the falling
// stamp and the shop manager's choices.
#include "PveFixture.h"

#include "pve/CLPveSMangerLayer.h"

#include "app/WealthBar.h"
#include "app/UserInfoSprite.h"

#include "engine/LabelBMFont.h"
#include "engine/ProgressTimer.h"
#include "null/RecordingAudioBackend.h"

#include "Common/CardSprite.h"
#include "data/JsonModeStyle.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <climits>

using namespace pvetest;

namespace {

// Counts log entries that contain the name anywhere in their text. The log is cumulative, so a
// test that needs the sounds of one stretch takes a count beforehand and compares, as the
// countdown plays the same sound as the last seconds of a question.
int countSounds(const std::string& name)
{
    // The cast is unchecked: the fixture must have installed the recording backend before this
    // runs, or the behaviour is undefined.
    auto& audio = static_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::getInstance().getBackend());
    int n = 0;
    for (const auto& call : audio.calls())
        if (call.find(name) != std::string::npos)
            ++n;
    return n;
}

} // namespace

// Tests drive the stage by calling its handlers directly, moving time with advance() and reading
// the requests collected in sent. The numbers given to sentOf are message ids: 11 asks for the
// next question or answers one, 23 uses a prop, 13 reports a caught stamp.
class StageTest : public PveTest {
protected:
    // A normal stage past its countdown with the first question shown.
    CLPveSceneLayer* stageWithQuestion(int shelfNo = 1, int times = 10)
    {
        CLPveSceneLayer* stage = makeStage(shelfNo);
        // The countdown ends between 3.0 and 3.7 seconds, so this is just past it; a question
        // handed over earlier would meet a stage still counting down.
        advance(3.7f);
        stage->UpdateTopicLayer(question(1, "XW", 1, times));
        // The end of the countdown has already sent a request 11. Dropping it lets tests expect
        // exactly one such request for what they do themselves.
        sent.clear();
        return stage;
    }
};

TEST_F(StageTest, TopicIconsByClass)
{
    // A class without icons gives a pair of empty names rather than an error; 0 and 13 stand for
    // the values on either side of the known classes.
    struct Case {
        int classNo;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {1, "AchiIcon_IQ.png", "AchiIcon_SH.png"}, {3, "AchiIcon_XW.png", "AchiIcon_DL.png"},
        {8, "AchiIcon_WS.png", "AchiIcon_TY.png"}, {12, "AchiIcon_KX.png", "AchiIcon_YX.png"},
        {13, "", ""},                              {0, "", ""},
    };
    for (const Case& c : cases) {
        const auto icons = CLPveSceneLayer::TopicIconsForClass(c.classNo);
        EXPECT_EQ(icons.first, c.first) << c.classNo;
        EXPECT_EQ(icons.second, c.second) << c.classNo;
    }
    // Shelf 1 is of class 1: its two icons at their places with their tags.
    CLPveSceneLayer* stage = makeStage(1);
    engine::Node* first = stage->getChildByTag(CLPveSceneLayer::kFirstIconTag);
    engine::Node* second = stage->getChildByTag(CLPveSceneLayer::kSecondIconTag);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Icon places are fractions of the window, so the expected values are worked out from its size
    // instead of being fixed numbers.
    const engine::Size win = director().getWinSize();
    EXPECT_FLOAT_EQ(first->getPosition().x, win.width * 0.15f);
    EXPECT_FLOAT_EQ(second->getPosition().x, win.width * 0.33f);
    EXPECT_FLOAT_EQ(first->getPosition().y, win.height * 0.81f);
}

TEST_F(StageTest, GoodsPositionsByClassAndShelf)
{
    // x and y are fractions of the shelf picture's size, and i is the good's index on the shelf.
    struct Case {
        int classNo, shelfNo, i;
        float x, y;
    };
    // Class and shelf both matter: for class 5 the good with index 2 is at 0.12, 0.65 on shelf 2
    // but at 0.58, 0.63 on shelf 5, where index 4 shares its place. Combinations without a place
    // give 0, 0.
    const Case cases[] = {
        {1, 1, 0, 0.30f, 0.88f}, {1, 1, 5, 0.13f, 0.40f}, {4, 6, 2, 0.68f, 0.72f}, {4, 4, 2, 0.38f, 0.54f},
        {5, 2, 2, 0.12f, 0.65f}, {5, 5, 2, 0.58f, 0.63f}, {5, 5, 4, 0.58f, 0.63f}, {8, 10, 3, 0, 0},
        {11, 9, 0, 0.67f, 0.23f}, {3, 4, 0, 0, 0},        {9, 5, 1, 0, 0},         {13, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const engine::Vec2 at = CLPveSceneLayer::GoodsPosition(c.classNo, c.shelfNo, c.i);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.classNo << "/" << c.shelfNo << "/" << c.i;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.classNo << "/" << c.shelfNo << "/" << c.i;
    }
    // One decoration per good on the shelf picture.
    CLPveSceneLayer* stage = makeStage(1, false, 4);
    // The picture has to be examined before the countdown ends, since the stage drops it then and
    // the getter returns null.
    ASSERT_NE(stage->getpShowGoodsBG(), nullptr);
    EXPECT_EQ(stage->getpShowGoodsBG()->getChildrenCount(), 4u);
    const engine::Size shelf = stage->getpShowGoodsBG()->getContentSize();
    // Decorations are tagged with their index, so tag 0 must be at the place in the first table
    // row, class 1, shelf 1, index 0.
    EXPECT_FLOAT_EQ(stage->getpShowGoodsBG()->getChildByTag(0)->getPosition().x, 0.30f * shelf.width);
}

TEST_F(StageTest, CountdownThenTheFirstRequestAndThePropBar)
{
    CLPveSceneLayer* stage = makeStage(1);
    // Before any time passes the countdown is at its start: index 5, the prop bar hidden and
    // nothing held by the manager under message 10.
    EXPECT_EQ(stage->getnCTIndex(), 5);
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(10), nullptr);
    EXPECT_FALSE(stage->getpPorpMenu()->isVisible());
    // Still inside the countdown at 3.0 seconds: no request may leave yet. The next 0.7 seconds
    // carry it over the end.
    advance(3.0f);
    EXPECT_TRUE(sentOf(11).empty());
    EXPECT_EQ(stage->getnEnterTime(), 1);
    advance(0.7f);
    ASSERT_EQ(sentOf(11).size(), 1u);
    // A request 11 without "submit" asks for a question and answers none; the time-out sends the
    // same form.
    EXPECT_FALSE(sentOf(11)[0].isMember("submit"));
    // The end of the countdown swaps the scene: goods picture and topic icons are removed, and the
    // prop bar, built hidden with the stage, is shown.
    EXPECT_EQ(stage->getpShowGoodsBG(), nullptr);
    EXPECT_EQ(stage->getChildByTag(CLPveSceneLayer::kFirstIconTag), nullptr);
    EXPECT_TRUE(stage->getpPorpMenu()->isVisible());
    EXPECT_EQ(countSounds(CLPveSceneLayer::kCountDownSound), 3);
}

TEST_F(StageTest, PlayerPanelAlwaysAndBalanceBarsUntilTheCountdownEnds)
{
    struct Case {
        bool smStyle;
        double aspect; // height / width
        float scale;
        engine::Vec2 at; // percent of the window
    };
    // The narrower ratio 1.5 shrinks the panel to 0.85 and shifts it to 20.6% of the width and 94%
    // of the height; 1.78 keeps full size at 24.1% and 93.5%. The shop manager's stage places it
    // like a normal one.
    const Case cases[] = {{false, 1.5, 0.85f, {20.6f, 94}},
                          {false, 1.78, 1.0f, {24.1f, 93.5f}},
                          {true, 1.78, 1.0f, {24.1f, 93.5f}}};
    for (const Case& c : cases) {
        // Set before the stage is made, because the panel's scale and place are checked straight
        // after building.
        manager()->setdAspectRatio(c.aspect);
        CLPveSceneLayer* stage = makeStage(c.smStyle ? 6 : 1, c.smStyle);
        auto* panel = dynamic_cast<UserInfoSprite*>(stage->getChildByTag(CLPveSceneLayer::kPlayerPanelTag));
        ASSERT_NE(panel, nullptr) << c.aspect;
        EXPECT_FLOAT_EQ(panel->getScale(), c.scale) << c.aspect;
        const engine::Vec2 at = CLSceneManager::GetProportionPon2(director().getWinSize(), c.at.x, c.at.y);
        EXPECT_FLOAT_EQ(panel->getPosition().x, at.x) << c.aspect;
        EXPECT_FLOAT_EQ(panel->getPosition().y, at.y) << c.aspect;

        auto* money = dynamic_cast<WealthBar*>(stage->getChildByTag(CLPveSceneLayer::kMoneyBarTag));
        auto* cards = dynamic_cast<WealthBar*>(stage->getChildByTag(CLPveSceneLayer::kCardBarTag));
        // The shop manager's stage has no balance bars and no countdown, so the remaining checks
        // do not apply to it.
        if (c.smStyle) {
            EXPECT_EQ(money, nullptr);
            EXPECT_EQ(cards, nullptr);
            continue;
        }
        ASSERT_NE(money, nullptr);
        ASSERT_NE(cards, nullptr);
        EXPECT_EQ(money->getpBalanceFont()->getString(), "500"); // Moneys
        EXPECT_EQ(cards->getpBalanceFont()->getString(), "50");  // Jetton
        EXPECT_FLOAT_EQ(money->getPosition().y, director().getWinSize().height * 0.963f);
        EXPECT_FLOAT_EQ(cards->getPosition().y, director().getWinSize().height * 0.893f);
        for (WealthBar* bar : {money, cards}) {
            // Plain add icons: a picture, no button to press.
            EXPECT_EQ(bar->getpAddBtn(), nullptr);
            EXPECT_NE(bar->getChildByTag(WealthBar::kAddIconTag), nullptr);
        }
        advance(3.7f);
        EXPECT_EQ(stage->getChildByTag(CLPveSceneLayer::kMoneyBarTag), nullptr);
        EXPECT_EQ(stage->getChildByTag(CLPveSceneLayer::kCardBarTag), nullptr);
        // Compares with the pointer taken before the countdown: the panel must be the same node,
        // neither removed nor rebuilt.
        EXPECT_EQ(stage->getChildByTag(CLPveSceneLayer::kPlayerPanelTag), panel);
    }
}

TEST_F(StageTest, OnlyTheFirstTwoEligiblePropsAreOnTheBar)
{
    Json::Value items;
    // Four props are held but the bar takes two, in inventory order: 45 and 46 get places, 47 is
    // left out although the player owns it.
    for (int no : {45, 46, 47, 48}) {
        Json::Value p;
        p["no"] = no;
        p["num"] = 2;
        items["playerprop"].append(p);
    }
    // The inventory must be in place before the stage is made, as the bar is filled from it then.
    user()->initUserCardInfo(items);
    CLPveSceneLayer* stage = makeStage(1);
    EXPECT_EQ(stage->getpPorpMenu()->getChildrenCount(), 2u);
    EXPECT_NE(stage->FindPropItem(45), nullptr);
    EXPECT_NE(stage->FindPropItem(46), nullptr);
    EXPECT_EQ(stage->FindPropItem(47), nullptr);

    // With an empty inventory the bar still exists and simply has no children, so code that uses
    // the menu needs no null check for this case.
    user()->initUserCardInfo(Json::Value());
    CLPveSceneLayer* bare = makeStage(1);
    EXPECT_EQ(bare->getpPorpMenu()->getChildrenCount(), 0u);
}

TEST_F(StageTest, PropCoolingByOneAndTwoQuestions)
{
    struct Case {
        int cooling;
        std::vector<bool> usableAtNext; // at questions q + 1, q + 2, q + 3
    };
    // A cooling of n makes the prop usable again at the nth question after its use. With 2, a prop
    // used at question 1 is blocked at question 2 and free from question 3 on.
    const Case cases[] = {{1, {true, true, true}}, {2, {false, true, true}}, {3, {false, false, true}}};
    for (const Case& c : cases) {
        // Each use lowers the inventory, so every case needs a fresh player; otherwise the count
        // of 2 expected below would fail from the second case on.
        makePlayer(50);
        CLPveSceneLayer* stage = stageWithQuestion();
        CLFightPropItem* item = stage->FindPropItem(46);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        stage->onPropMenuPress(item);
        ASSERT_EQ(sentOf(23).size(), 1u);
        EXPECT_EQ(sentOf(23)[0]["propNo"].asInt(), 46);
        // The press itself blocks the item, before the server has replied, so a second press
        // cannot follow while the request is under way.
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(stage->getbRoundUseProp());
        Json::Value reply;
        reply["prop"] = 46;
        reply["cooling"] = c.cooling;
        reply["class"] = "D3";
        stage->UsePropSucces(reply);
        // The count is taken down by the reply, not the press: the inventory test below gets the
        // same 2 from a reply with no press before it.
        EXPECT_EQ(item->getnCount(), 2);
        EXPECT_EQ(item->getpNumLabel()->getString(), "2");
        for (size_t q = 0; q < c.usableAtNext.size(); ++q) {
            // The first question was number 1, so q = 0 shows question 2. Cooling advances with
            // new questions, not with time.
            stage->UpdateTopicLayer(question(static_cast<int>(q) + 2));
            EXPECT_EQ(item->isEnabled(), c.usableAtNext[q]) << "cooling " << c.cooling << " question +" << q + 1;
            EXPECT_EQ(item->getOpacity(), c.usableAtNext[q] ? 255 : 80);
        }
    }
}

TEST_F(StageTest, UsedPropCountsDownInTheInventoryToo)
{
    CLPveSceneLayer* stage = stageWithQuestion();
    Json::Value reply;
    reply["prop"] = 46;
    reply["cooling"] = 1;
    reply["class"] = "D1";
    reply["arg2"] = 5;
    stage->UsePropSucces(reply);
    ASSERT_NE(stage->FindPropItem(46), nullptr);
    EXPECT_EQ(stage->FindPropItem(46)->getnCount(), 2);
    // The bar item and the inventory entry keep separate counts, and the reply has to lower both.
    // If the inventory lagged behind, the next stage would show a prop already spent.
    ASSERT_NE(user()->GetPropFromId(46), nullptr);
    EXPECT_EQ(user()->GetPropFromId(46)->getnNum(), 2);
    // The next stage's bar starts from the new count.
    CLPveSceneLayer* next = makeStage(2);
    ASSERT_NE(next->FindPropItem(46), nullptr);
    EXPECT_EQ(next->FindPropItem(46)->getnCount(), 2);
}

TEST_F(StageTest, LastPropLeavesTheBarAndTheInventory)
{
    CLPveSceneLayer* stage = stageWithQuestion();
    Json::Value reply;
    reply["prop"] = 47;
    reply["cooling"] = 1;
    reply["class"] = "D2";
    reply["arg1"] = 2;
    stage->UsePropSucces(reply);
    // A count that reaches zero removes the entry from both places, so a lookup gives null and not
    // an item with count 0.
    EXPECT_EQ(stage->FindPropItem(47), nullptr);
    EXPECT_EQ(user()->GetPropFromId(47), nullptr);
    // "D2" hid the record's second answer.
    CLPveTopicLayer* board = stage->getpTopicLayer();
    // Answers are checked by their record index because their place on the board may differ from
    // it. arg1 counts from 1, so 2 means index 1.
    for (int place = 0; place < 4; ++place)
        EXPECT_EQ(board->getAnswerItem(place)->isVisible(), board->getAnswer(place).getnIndex() != 1);
}

TEST_F(StageTest, AddTimeAddsSecondsAtThreeLeft)
{
    CLPveSceneLayer* stage = stageWithQuestion(1, 10);
    // Ten seconds less seven leaves three; the prop's arg2 of 10 then makes 13, and one more
    // second gives 12.
    advance(7.0f);
    ASSERT_EQ(stage->getnSchTime(), 3);
    Json::Value reply;
    reply["prop"] = 46;
    reply["cooling"] = 1;
    reply["class"] = "D1";
    reply["arg2"] = 10;
    stage->UsePropSucces(reply);
    EXPECT_EQ(stage->getnSchTime(), 13);
    EXPECT_EQ(stage->getpSchedueTTF()->getString(), "13");
    advance(1.0f);
    EXPECT_EQ(stage->getnSchTime(), 12);
    // The added time must also put off the time-out: no request may leave while seconds remain.
    EXPECT_TRUE(sentOf(11).empty());
}

TEST_F(StageTest, AddedSecondsOfAnyServerNumberStopAtTheEndsOfTheIntRange)
{
    struct Case {
        int times;
        int added;
        int left;
    };
    // A sum beyond the int range stops at its end: 10 + INT_MAX gives INT_MAX. 10 + INT_MIN is
    // INT_MIN + 10, which still fits, so it is kept as it is, negative.
    const Case cases[] = {{10, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {10, INT_MIN, INT_MIN + 10}};
    for (const Case& c : cases) {
        makePlayer(50);
        CLPveSceneLayer* stage = stageWithQuestion(1, c.times);
        // Confirms the start value before the prop is applied, so that a wrong sum below can only
        // come from the addition.
        ASSERT_EQ(stage->getnSchTime(), c.times);
        Json::Value reply;
        reply["prop"] = 46;
        reply["cooling"] = 1;
        reply["class"] = "D1";
        reply["arg2"] = c.added;
        stage->UsePropSucces(reply);
        EXPECT_EQ(stage->getnSchTime(), c.left) << c.times << " + " << c.added;
        EXPECT_EQ(stage->getpSchedueTTF()->getString(), std::to_string(c.left)) << c.times << " + " << c.added;
    }
}

TEST_F(StageTest, TopicCardShowsABoundedRowOfStarsWhateverTheCatalogueClaims)
{
    // A downloaded item catalogue in which prop 46 claims the largest int of stars.
    const std::string builtin = engine::FileUtils::getInstance().fullPathForFilename("Data/CardData/ArticleData.json");
    Json::Value catalogue;
    ASSERT_TRUE(parseJsonText(engine::FileUtils::readFile(builtin).value_or(""), catalogue));
    for (Json::Value& article : catalogue["data"])
        if (asIntModestyle(article["ArtNo"]) == 46)
            article["ArtClassValue"] = INT_MAX;
    testsupport::TempFolder downloads{"articles"};
    downloads.write("ArticleData.json", writeWireJson(catalogue));
    // The built-in catalogue comes back for the tests that follow, whatever happens here.
    struct BuiltinCatalogueAfter {
        // A destructor runs even when a failed ASSERT returns early. As restore is declared after
        // downloads, it is destroyed first, and the data manager leaves the folder before that is
        // deleted.
        ~BuiltinCatalogueAfter()
        {
            JsonDataManager::shardJDManager()->setDownloadDir("");
            JsonDataManager::shardJDManager()->loadArticleData();
        }
    } restore;
    JsonDataManager* data = JsonDataManager::shardJDManager();
    data->setDownloadDir(downloads.path());
    data->loadArticleData();
    ASSERT_NE(data->GetArticleFromNo(46), nullptr);
    // Makes sure the huge value was really loaded; with the built-in catalogue still in use, the
    // star count below would prove nothing.
    ASSERT_EQ(data->GetArticleFromNo(46)->getnArtClassValue(), INT_MAX);

    CLFightPropItem* item = CLFightPropItem::create(46, nullptr, {}, true);
    ASSERT_NE(item, nullptr);
    int stars = 0;
    for (engine::Node* child : item->getChildren()) {
        // Stars are told from the card's other children by their texture path, so children that
        // are no sprites or have no texture are passed over.
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTexture() &&
            sprite->getTexture()->getPath().find(CLFightPropItem::kCardStar) != std::string::npos)
            ++stars;
    }
    EXPECT_EQ(stars, CardSprite::kMaxStars);
}

TEST_F(StageTest, LastSecondsPulseJoltAndTimeOutWithoutSubmit)
{
    CLPveSceneLayer* stage = stageWithQuestion(1, 7);
    CLPveTopicLayer* board = stage->getpTopicLayer();
    // The countdown has already played this sound, so later counts are measured from here.
    const int before = countSounds(CLPveSceneLayer::kCountDownSound);
    advance(1.0f); // 6 left: quiet
    EXPECT_EQ(countSounds(CLPveSceneLayer::kCountDownSound), before);
    EXPECT_EQ(board->getBoard()->getChildByTag(CLPveTopicLayer::kRedClockTag), nullptr);
    advance(1.0f); // 5 left: sound, red clock, jolt
    EXPECT_EQ(countSounds(CLPveSceneLayer::kCountDownSound), before + 1);
    EXPECT_NE(board->getBoard()->getChildByTag(CLPveTopicLayer::kRedClockTag), nullptr);
    // The red clock takes the place of the normal one: the two are never on the board together in
    // this test, and the normal one returns after the time-out.
    EXPECT_EQ(board->getBoard()->getChildByTag(CLPveTopicLayer::kClockTag), nullptr);
    EXPECT_GT(board->getNumberOfRunningActions(), 0u);
    // Reaching 0 does not send the request at once; the blast plays first, which is why a further
    // half second is allowed.
    advance(5.0f); // 0: blast, then the request without submit
    advance(0.5f);
    ASSERT_EQ(sentOf(11).size(), 1u);
    EXPECT_FALSE(sentOf(11)[0].isMember("submit"));
    EXPECT_NE(board->getBoard()->getChildByTag(CLPveTopicLayer::kClockTag), nullptr);
    EXPECT_FALSE(stage->isTicking());
}

TEST_F(StageTest, AnswerTappedWhileTheClockBlastsIsTheOnlyRequest)
{
    CLPveSceneLayer* stage = stageWithQuestion(1, 1);
    advance(1.0f); // the last second is gone: the clock blasts
    ASSERT_EQ(stage->getnSchTime(), 0);
    ASSERT_TRUE(sentOf(11).empty()) << "the time-out waits for the blast";
    CLPveTopicLayer* board = stage->getpTopicLayer();
    // The answer comes in the gap between the last second and the time-out request. It must cancel
    // the waiting time-out, or the server would get two requests for one question.
    board->onAnswerMenuClicked(board->getAnswerItem(board->RightAnswerPlace()));
    // Long enough for the time-out to have fired if the tap had not cancelled it.
    advance(2.0f);
    const auto answers = sentOf(11);
    ASSERT_EQ(answers.size(), 1u);
    // The right answer is the first in the question's record, so its number is 1 wherever it was
    // placed on the board.
    EXPECT_EQ(answers[0]["submit"].asInt(), 1);
    EXPECT_NE(board->getBoard()->getChildByTag(CLPveTopicLayer::kClockTag), nullptr);
}

TEST_F(StageTest, AQuestionTheBanksDoNotHoldRunsOutIntoTheTimeOutAfterAnEarlierAnswer)
{
    CLPveSceneLayer* stage = stageWithQuestion(1, 3);
    CLPveTopicLayer* board = stage->getpTopicLayer();
    // Leaves the board in its answered state, which the next question has to clear even though its
    // text cannot be found.
    board->onAnswerMenuClicked(board->getAnswerItem(0));
    ASSERT_EQ(sentOf(11).size(), 1u);
    sent.clear();

    stage->UpdateTopicLayer(question(2, "XW", 987654, 3)); // no such question in the bank
    EXPECT_EQ(board->getpTopicTextTTF()->getString(), "");
    // The tap must neither send anything nor mark the question as answered; a question marked so
    // would hold back the time-out and leave the stage stuck.
    board->onAnswerMenuClicked(board->getAnswerItem(1)); // nothing to answer
    EXPECT_TRUE(sent.empty());
    advance(4.0f); // the clock runs out and blasts
    const auto timeOut = sentOf(11);
    ASSERT_EQ(timeOut.size(), 1u) << "the stage must go on";
    EXPECT_FALSE(timeOut[0].isMember("submit"));
}

TEST_F(StageTest, NoJoltAfterAProp)
{
    CLPveSceneLayer* stage = stageWithQuestion(1, 6);
    // Six seconds less one is five, where a question otherwise jolts. The press alone, without a
    // reply, is enough to suppress it for this round.
    stage->onPropMenuPress(stage->FindPropItem(46));
    advance(1.0f);
    EXPECT_EQ(stage->getpTopicLayer()->getNumberOfRunningActions(), 0u);
}

TEST_F(StageTest, SubmitByRecordPositionAndOneAtRookieStepOne)
{
    struct Case {
        int rookie;
        bool forcedOne;
    };
    // At rookie step 1 the stage sends 1 whichever answer is tapped; at step 5 it sends the tapped
    // answer's record index plus one, so index 2 goes out as 3.
    for (const Case c : {Case{5, false}, Case{1, true}}) {
        manager()->setisRookiePlayer(c.rookie);
        CLPveSceneLayer* stage = stageWithQuestion();
        CLPveTopicLayer* board = stage->getpTopicLayer();
        for (int place = 0; place < 4; ++place) {
            sent.clear();
            // A new question makes the board accept an answer again, so one stage can test the
            // four places in turn.
            stage->UpdateTopicLayer(question(place + 2));
            board->onAnswerMenuClicked(board->getAnswerItem(place));
            ASSERT_EQ(sentOf(11).size(), 1u);
            const int expected = c.forcedOne ? 1 : board->getAnswer(place).getnIndex() + 1;
            EXPECT_EQ(sentOf(11)[0]["submit"].asInt(), expected) << "rookie " << c.rookie << " place " << place;
            EXPECT_FALSE(stage->isTicking());
        }
    }
}

TEST_F(StageTest, FallingStampIsCaughtAndSendsItsNumber)
{
    CLPveSceneLayer* stage = stageWithQuestion();
    int n = 0;
    // A counting source in place of random numbers makes the fall repeatable: it yields 0, 7, 14
    // and so on.
    stage->setRandomSource([&n]() { return n++ * 7; });
    Json::Value q = question(2);
    q["yinhua"] = 1;
    stage->UpdateTopicLayer(q);
    ASSERT_NE(stage->getpYinhuaIcon(), nullptr);
    EXPECT_FLOAT_EQ(stage->getpYinhuaIcon()->getPosition().y, testsupport::scaled(1000));
    advance(0.5f);
    stage->onYinhuaIconPress(stage->getpYinhuaIcon());
    ASSERT_EQ(sentOf(13).size(), 1u);
    EXPECT_EQ(sentOf(13)[0]["yinhua"].asString(), "1");
    // A caught stamp is gone at once, so callers must not use the icon pointer after the press.
    EXPECT_EQ(stage->getpYinhuaIcon(), nullptr);

    // Every path and easing ends with the stamp gone on its own.
    for (int seed = 0; seed < 15; ++seed) {
        int k = seed;
        stage->setRandomSource([&k]() { return k++; });
        stage->CreateyinhuaIcon(2);
        ASSERT_NE(stage->getpYinhuaIcon(), nullptr);
        // Six seconds outlast the fall for every combination; an uncaught stamp must clear the
        // icon pointer itself.
        advance(6.0f);
        EXPECT_EQ(stage->getpYinhuaIcon(), nullptr) << "seed " << seed << " r%3 " << seed % 3 << " e%5 " << (seed + 1) % 5 << " k " << 1 + (seed + 2) % 5;
    }
    // An unknown stamp drops nothing.
    stage->CreateyinhuaIcon(99999);
    EXPECT_EQ(stage->getpYinhuaIcon(), nullptr);
}

TEST_F(StageTest, RookieStampWaitsAtTheCentreAndPausesTheTimer)
{
    // The step is set before the stage is made and the stamp dropped, so that the stamp waits
    // instead of falling.
    manager()->setisRookiePlayer(1);
    CLPveSceneLayer* stage = stageWithQuestion();
    Json::Value q = question(2);
    q["yinhua"] = 1;
    stage->UpdateTopicLayer(q);
    advance(0.4f);
    ASSERT_NE(stage->getpYinhuaIcon(), nullptr);
    EXPECT_FLOAT_EQ(stage->getpYinhuaIcon()->getPosition().x, director().getWinSize().width / 2);
    EXPECT_FLOAT_EQ(stage->getpYinhuaIcon()->getPosition().y, director().getWinSize().height / 2);
    EXPECT_FALSE(stage->isTicking());
    ASSERT_FALSE(guides().empty());
    EXPECT_EQ(guides().back().second, "Rookie004");
    // Three seconds pass with the stamp untouched and the remaining time must not move; a rookie
    // reading the guide loses none of it.
    const int left = stage->getnSchTime();
    advance(3.0f);
    EXPECT_EQ(stage->getnSchTime(), left);
    stage->onYinhuaIconPress(stage->getpYinhuaIcon());
    // The press is what resumes the timer and moves the guide on from Rookie004 to Rookie003.
    EXPECT_TRUE(stage->isTicking());
    EXPECT_EQ(guides().back().second, "Rookie003");
}

TEST_F(StageTest, ShopManagerChoices)
{
    CLPveSceneLayer* stage = makeStage(6, true);
    ASSERT_NE(stage->getpSMMenu(), nullptr);
    EXPECT_EQ(stage->getChildByTag(CLPveSceneLayer::kFirstIconTag), nullptr);
    // Longer than a normal countdown, which would have sent its request by 3.7 seconds; here the
    // stage waits for a choice.
    advance(4.0f);
    EXPECT_TRUE(sentOf(11).empty()); // no countdown
    // The menu items are tagged by choice: 0 opens the offer, 1 asks for a question, 2 sends
    // message 7 with the store number.
    stage->onBossMenuClicked(stage->getpSMMenu()->getChildByTag(0));
    auto* offer = dynamic_cast<CLPveSMangerLayer*>(stage->getChildByTag(CLPveSceneLayer::kOfferTag));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getiStatusNo(), 2);
    EXPECT_EQ(offer->getiShelfNo(), 6);
    offer->onCanceMenuPress(nullptr);
    // The cancelled offer is looked for after one empty step, which lets the removal take effect
    // without moving the clock.
    step(0);
    EXPECT_EQ(stage->getChildByTag(CLPveSceneLayer::kOfferTag), nullptr);

    stage->onBossMenuClicked(stage->getpSMMenu()->getChildByTag(1));
    EXPECT_EQ(sentOf(11).size(), 1u);
    stage->UpdateTopicLayer(question(1));
    EXPECT_EQ(stage->getpTopicLayer()->getpTopicIndexTTF()->getString(), "Q.1/1");
    // Showing the question rearranges the stage: the choices are hidden, the manager's form
    // shrinks to 0.6 and the board moves down by 13% of the window height.
    EXPECT_FALSE(stage->getpSMMenu()->isVisible());
    EXPECT_FLOAT_EQ(stage->getpSMForm()->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(stage->getpTopicLayer()->getPosition().y, -director().getWinSize().height * 0.13f);

    stage->onBossMenuClicked(stage->getpSMMenu()->getChildByTag(2));
    ASSERT_EQ(sentOf(7).size(), 1u);
    EXPECT_EQ(sentOf(7)[0]["storeNo"].asInt(), 1);
}
