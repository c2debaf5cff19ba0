// The news ticker (pushes 501 and 502) and the newcomer gift bag (push 60, request 61, reply 62).
#include "CityFixture.h"

#include "Common/Button.h"
#include "data/MessageInfo.h"
#include "services/GiftBagLayer.h"
#include "services/SystemInformationLayer.h"

#include "engine/LabelTTF.h"

#include <algorithm>

namespace citytest {
namespace {

using Ticker = CityTest;

// The three pushes go to the same manager without a reset, so each 501 must replace the text the
// one before it left: the empty list has to wipe "A        B". An entry that is empty or has no
// "text" adds neither words nor a gap, so A, "", B gives one gap of eight spaces, not two.
TEST_F(Ticker, GeneralNewsJoinsTheNonEmptyTextsWithEightSpaces)
{
    const struct {
        const char* push;
        const char* news;
    } cases[] = {
        {R"({"msgid":501,"result":0,"news":[{"text":"A"},{"text":""},{"text":"B"}]})", "A        B"},
        {R"({"msgid":501,"result":0,"news":[]})", ""},
        {R"({"msgid":501,"result":0,"news":[{"text":"only"},{"other":1}]})", "only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.push);
        deliver(c.push);
        EXPECT_EQ(manager()->getsNormalNews(), c.news);
    }
}

TEST_F(Ticker, BroadcastTextsByKind)
{
    MessageInfo plain;
    plain.initWithJson(Json::Value(Json::objectValue));
    struct Case {
        const char* name;
        int bindex, frequency, ano;
        const char* text;
        std::string expected;
    };
    // The templates of the shipped data: 3 names the player, 4 too.
    const std::string three = SystemInformationLayer::FillTemplate(
        JsonDataManager::shardJDManager()->GetSystemTempFromType(3)->getsText(), {"Ann"});
    // The fields are kind, repeat count, achievement number and the server's own text. Kind 0
    // repeats its text with eight spaces between passes. Kind 3 takes its words from the template
    // and still gives one pass at frequency 0. Kind 7 has no words, so its text and its frequency
    // of 2 are both dropped.
    const Case cases[] = {
        {"plain, once", 0, 1, 0, "hello", "hello"},
        {"plain, frequency 3", 0, 3, 0, "hi", "hi        hi        hi"},
        {"template 3 with the user name", 3, 0, 0, "", three},
        {"unknown kind gives an empty pass", 7, 2, 0, "ignored", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageInfo record;
        record.setnBindex(c.bindex);
        record.setnPlayNum(c.frequency);
        record.setnAno(c.ano);
        record.setsMessageInfo(c.text);
        record.setsUsername("Ann");
        EXPECT_EQ(SystemInformationLayer::BuildBroadcastText(record), c.expected);
    }
    // The expected text for kind 3 came from FillTemplate itself, so the comparison above would
    // hold even if nothing had been filled in. These two checks make sure the name went in and no
    // placeholder stayed.
    EXPECT_NE(three.find("Ann"), std::string::npos);
    EXPECT_EQ(three.find("%s"), std::string::npos);
}

TEST_F(Ticker, TemplatesAreFilledWithoutFormatting)
{
    EXPECT_EQ(SystemInformationLayer::FillTemplate("%s won %s!", {"Ann", "a stamp"}), "Ann won a stamp!");
    // Missing values and other percent signs stay as they are.
    EXPECT_EQ(SystemInformationLayer::FillTemplate("%s and %s, 100%d", {"Ann"}), "Ann and %s, 100%d");
    // A huge repeat count from the server is bounded.
    MessageInfo record;
    record.setsMessageInfo("x");
    record.setnPlayNum(1000000);
    // The text is one character, so the length is one per repeat plus eight spaces for each gap
    // between repeats: three repeats would give 3 + 2 * 8 = 19.
    EXPECT_EQ(SystemInformationLayer::BuildBroadcastText(record).size(),
              SystemInformationLayer::kMaxRepeats + (SystemInformationLayer::kMaxRepeats - 1) * 8u);
}

// The steps below form one timeline: news, first broadcast, news again, second broadcast, news
// again. Each wait starts where the last one ended, so changing one shifts all the later checks.
TEST_F(Ticker, NewsAndBroadcastsTakeTurns)
{
    deliver(R"({"msgid":501,"result":0,"news":[{"text":"News of the day"}]})");
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    auto* ticker = dynamic_cast<SystemInformationLayer*>(scene->getpTicker());
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->getSTTFStr(), "News of the day");
    EXPECT_FALSE(ticker->isShowingBroadcast());
    // Both broadcasts queue while the news is still crossing; arriving does not cut the running
    // line short.
    deliver(R"({"msgid":502,"result":0,"frequency":2,"bindex":0,"text":"Bob won"})");
    deliver(R"({"msgid":502,"result":0,"bindex":9,"text":"never shown"})");
    EXPECT_EQ(manager()->GetMessageNum(), 2);

    // A narrow line crosses in 25 s; then the first broadcast.
    advance(24.5f);
    EXPECT_FALSE(ticker->isShowingBroadcast());
    advance(1.0f);
    ASSERT_TRUE(ticker->isShowingBroadcast());
    EXPECT_EQ(ticker->getSTTFStr(), "Bob won        Bob won");
    // Only one of the two labels exists at a time, so the news label has to be looked up again
    // once the broadcast is over.
    EXPECT_EQ(ticker->getpNewsLabel(), nullptr);
    // It crosses at 35 reference units a second: screen width plus its own width.
    const float speed = testsupport::scaled(35);
    const float screen = director().getWinSize().width;
    // In reference units, a text 200 wide on a screen 640 wide needs (640 + 200) / 35 = 24 s to
    // enter at one side and leave at the other.
    const float crossing = (screen + ticker->getpBroadcastLabel()->getContentSize().width) / speed;
    advance(crossing + 0.1f);
    EXPECT_FALSE(ticker->isShowingBroadcast());
    EXPECT_EQ(manager()->GetMessageNum(), 1);
    EXPECT_EQ(ticker->getSTTFStr(), "News of the day");
    // After a broadcast the news goes by its width: (text width / 35) s, narrow as it is. (The news
    // began up to 0.65 s ago: the broadcast started half a second before the steps above assumed.)
    ASSERT_NE(ticker->getpNewsLabel(), nullptr);
    const float newsPass = ticker->getpNewsLabel()->getContentSize().width / speed;
    // The next wait is one second short of the pass. With up to 0.65 s already gone, at most
    // newsPass - 0.35 s has run by then, so the news is still up; the further second carries it
    // past the end. A very short pass would leave no room for that wait.
    ASSERT_GT(newsPass, 1.5f);
    // A line narrower than the screen gets a fixed 25 s, unless the third argument says it follows
    // a broadcast; then its width counts, as it does for a line wider than the screen. With a 640
    // screen and speed 35 the three results are 25 s, about 2.9 s and 700 / 35 = 20 s.
    EXPECT_FLOAT_EQ(SystemInformationLayer::NewsPassSeconds(100, screen), 25);
    EXPECT_FLOAT_EQ(SystemInformationLayer::NewsPassSeconds(100, screen, true), 100 / speed);
    EXPECT_FLOAT_EQ(SystemInformationLayer::NewsPassSeconds(screen + 60, screen), (screen + 60) / speed);
    advance(newsPass - 1.0f);
    EXPECT_FALSE(ticker->isShowingBroadcast()) << "news pass " << newsPass << " s";
    // Then the broadcast of an unknown kind: an empty pass, still removed.
    advance(1.0f);
    EXPECT_TRUE(ticker->isShowingBroadcast());
    EXPECT_EQ(ticker->getSTTFStr(), "");
    // An empty text has no width of its own, so its pass lasts just the time to cross the screen.
    advance(screen / speed + 0.2f);
    EXPECT_EQ(manager()->GetMessageNum(), 0);
    EXPECT_EQ(ticker->getSTTFStr(), "News of the day");
}

TEST_F(Ticker, NewsThatArrivesAfterTheCityShowsWithinASecond)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(dynamic_cast<SystemInformationLayer*>(scene->getpTicker())->getSTTFStr(), "");
    deliver(R"({"msgid":501,"result":0,"news":[{"text":"Late news"}]})");
    // The scene is not rebuilt after the push, so the ticker that is already open has to take up
    // the news by itself. The extra tenth is a margin over the one second allowed.
    advance(1.1f);
    EXPECT_EQ(dynamic_cast<SystemInformationLayer*>(scene->getpTicker())->getSTTFStr(), "Late news");
}

// ---------------------------------------------------------------- gift bag

using GiftBag = CityTest;

// The row count is half the gifts, rounded up: three gifts need two rows. A push without a list
// counts as an empty one, and malformed entries are dropped before rows are counted, so [1], "x",
// [45,2] leaves one gift in one row.
TEST_F(GiftBag, GiftsStandTwoToARow)
{
    const struct {
        const char* push;
        int gifts;
        int rows;
    } cases[] = {
        {R"({"msgid":60,"result":0,"gifts":[[1,1],[45,2],[46,10]]})", 3, 2},
        {R"({"msgid":60,"result":0,"gifts":[[1,1],[45,2]]})", 2, 1},
        {R"({"msgid":60,"result":0,"gifts":[]})", 0, 0},
        {R"({"msgid":60,"result":0})", 0, 0},
        {R"({"msgid":60,"result":0,"gifts":[[1],"x",[45,2]]})", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.push);
        deliver(c.push);
        GiftBagLayer* bag = GiftBagLayer::create();
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(static_cast<int>(bag->getvGifts().size()), c.gifts);
        EXPECT_EQ(bag->getRowCount(), c.rows);
        ASSERT_NE(bag->gettableView(), nullptr);
        EXPECT_EQ(static_cast<int>(bag->gettableView()->getNumberOfCells()), c.rows);
        // The table is 460 high and a row half of it: at most two rows show at the start.
        EXPECT_EQ(static_cast<int>(bag->gettableView()->getShownCellCount()), std::min(c.rows, 2));
        EXPECT_NE(bag->getpGetBtn(), nullptr); // the claim button is always there
    }
}

TEST_F(GiftBag, TheLastRowOfThreeHoldsOneGiftAtTheLeftWithItsCount)
{
    deliver(R"({"msgid":60,"result":0,"gifts":[[1,1],[45,2],[46,10]]})");
    GiftBagLayer* bag = GiftBagLayer::create();
    ASSERT_NE(bag, nullptr);
    // Rows count from 0, so row 1 starts with the third gift, [46,10]; its second number is the
    // count shown.
    engine::Node* second = bag->rowContent(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getChildrenCount(), 1u);
    EXPECT_EQ(second->getChildren()[0]->getTag(), 0); // the left place
    engine::LabelTTF* count = nullptr;
    for (engine::Node* child : second->getChildren()[0]->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
            count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "x 10");
}

TEST_F(GiftBag, TheCityOpensTheBagForANewcomerAndAsksForTheSignInOtherwise)
{
    CLMainSceneLayer* newcomer = buildCity(1, 0);
    ASSERT_NE(newcomer, nullptr);
    EXPECT_NE(dynamic_cast<GiftBagLayer*>(newcomer->getChildByTag(CLMainSceneLayer::kGiftBagTag)), nullptr);

    // The second argument tells a newcomer (0) from a known player (1). The known player gets no
    // bag, and request 161 goes out instead.
    CLMainSceneLayer* known = buildCity(1, 1);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->getChildByTag(CLMainSceneLayer::kGiftBagTag), nullptr);
    EXPECT_TRUE(readRequest(161).isObject());
}

TEST_F(GiftBag, AListThatComesAfterTheCityFillsTheOpenBag)
{
    CLMainSceneLayer* scene = buildCity(1, 0);
    ASSERT_NE(scene, nullptr);
    auto* bag = dynamic_cast<GiftBagLayer*>(scene->getChildByTag(CLMainSceneLayer::kGiftBagTag));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getRowCount(), 0);
    // The bag was opened before any list came and is not created anew; the same object has to
    // reload its table from the push.
    deliver(R"({"msgid":60,"result":0,"gifts":[[1,1],[45,2],[46,10]]})");
    EXPECT_EQ(bag->getRowCount(), 2);
}

TEST_F(GiftBag, ClaimingSendsRequest61AndTheReplyLetsTheBoxFlyThenAsksForTheSignIn)
{
    deliver(R"({"msgid":60,"result":0,"gifts":[[1,1],[45,2]]})");
    CLMainSceneLayer* scene = buildCity(1, 0);
    ASSERT_NE(scene, nullptr);
    auto* bag = dynamic_cast<GiftBagLayer*>(scene->getChildByTag(CLMainSceneLayer::kGiftBagTag));
    ASSERT_NE(bag, nullptr);
    tapNode(bag->getpGetBtn());
    EXPECT_TRUE(readRequest(61).isObject());

    deliver(R"({"msgid":62,"result":0})");
    EXPECT_EQ(manager()->getnewbie(), 1);
    // The bag is hidden first and leaves the scene later, so its pointer can still be read here.
    // After the flight it is looked up by tag instead.
    EXPECT_FALSE(bag->isVisible());
    engine::Node* box = scene->getChildByTag(GiftBagLayer::kGiftBoxTag);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 5555);
    advance(0.5f);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);
    advance(0.9f);
    // By now 1.4 s have passed since the reply, and both the box and the bag have left the scene.
    // The old pointers must not be used any more, hence the lookups by tag.
    EXPECT_EQ(scene->getChildByTag(GiftBagLayer::kGiftBoxTag), nullptr);
    EXPECT_EQ(scene->getChildByTag(CLMainSceneLayer::kGiftBagTag), nullptr);
    EXPECT_TRUE(readRequest(161).isObject());
}

TEST_F(GiftBag, AFailedClaimLeavesTheBagOpen)
{
    CLMainSceneLayer* scene = buildCity(1, 0);
    ASSERT_NE(scene, nullptr);
    // Any claim reply with a result other than 0 must leave things as they were; 3 stands for such
    // a result here. The newcomer flag stays 0, so the player still counts as one who has not
    // claimed.
    deliver(R"({"msgid":62,"result":3})");
    auto* bag = dynamic_cast<GiftBagLayer*>(scene->getChildByTag(CLMainSceneLayer::kGiftBagTag));
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->isVisible());
    EXPECT_EQ(manager()->getnewbie(), 0);
}

} // namespace
} // namespace citytest
