// The duel's result screen and the roulette, on both screens: win, loss, the rival leaving and the
// advanced stamps; the stamp buttons (request 87) and the way back to a new lobby (301, 302); the
// wheel landing on the server's stamp, spinning once per stamp and then handing over to the result.
#include "DuelFixture.h"

#include "Common/Button.h"

#include <algorithm>

using namespace pvptest;

namespace {

// Checks how a duel ends, along two paths. DuelResult calls EndPvping on a new duel itself and
// reads the result layer it leaves, so no wheel comes in between. Roulette delivers the same push
// through the dispatcher, turns the wheel by stepping the clock and then looks for the result.
// Both find the layers by their tags on the duel layer, and both need enterDuel to have put a duel
// in the lobby's place first.
class DuelResult : public DuelTest {
protected:
    // The duel ended with these fields, shown directly (the push carries "gold" or not: the result
    // is built here without the roulette).
    CLPvpSuccLayer* showResult(const Json::Value& fields)
    {
        // Every call starts another duel, so a test can ask for several results one after the
        // other; a result from an earlier call is not used again after the next one.
        CLPvpingLayer* layer = enterDuel();
        if (!layer)
            return nullptr;
        // Written on every call, 0 included, so that the case of the rival leaving does not colour
        // the text of the cases after it. Only the presence of "direct" counts here, not its
        // value.
        manager()->setnDirect(fields.isMember("direct") ? 1 : 0);
        layer->EndPvping(duelEnd(fields));
        return dynamic_cast<CLPvpSuccLayer*>(layer->getChildByTag(CLPvpingLayer::kResultTag));
    }
};

// Each row gives a push and what must come of it. A loss needs at least one number in "lost": {3}
// loses, while an empty list counts as a win with no text. Ordinary and lost stamps must be
// buttons, advanced ones plain pictures, each tagged with its stamp number.
TEST_P(DuelResult, WinLossDirectAndAdvancedStampScreens)
{
    const std::string name = "对手小明";
    const struct {
        const char* caseName;
        Json::Value fields;
        bool win;
        std::string text;
        std::vector<int> buttons;
        std::vector<int> sprites;
    } cases[] = {
        {"ordinary stamps", fieldsOf({{"yh", ints({3})}, {"addScore", 15}}), true,
         "你战胜了" + name + "，赢得了普通印花！", {3}, {}},
        {"advanced stamps beat ordinary ones", fieldsOf({{"gold", ints({1, 2})}, {"yh", ints({3})}}), true,
         "你战胜了" + name + "，赢得了高级印花！", {}, {1, 2}},
        {"the rival left", fieldsOf({{"direct", 1}, {"yh", ints({3, 4})}}), true,
         "对手" + name + "中途离开了，你不战而胜！", {3, 4}, {}},
        {"nothing won", fieldsOf({}), true, "", {}, {}},
        {"a loss", fieldsOf({{"lost", ints({3})}}), false, "", {3}, {}},
        {"a loss of two", fieldsOf({{"lost", ints({3, 5})}}), false, "", {3, 5}, {}},
        {"\"lost\" without a number is a win", fieldsOf({{"lost", Json::Value(Json::arrayValue)}}), true, "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseName);
        CLPvpSuccLayer* result = showResult(c.fields);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getLocalZOrder(), CLPvpingLayer::kResultZOrder);
        EXPECT_EQ(result->getbWin(), c.win);
        EXPECT_EQ(result->getsWinText(), c.text);
        ASSERT_NE(result->getPanel(), nullptr);
        for (int no : c.buttons)
            EXPECT_NE(dynamic_cast<Button*>(result->getPanel()->getChildByTag(no)), nullptr) << no;
        for (int no : c.sprites) {
            engine::Node* sprite = result->getPanel()->getChildByTag(no);
            EXPECT_NE(sprite, nullptr) << no;
            // The failed cast is the point: a stamp from "gold" must not be a Button, unlike the
            // stamps from "yh" and "lost".
            EXPECT_EQ(dynamic_cast<Button*>(sprite), nullptr) << no;
            EXPECT_NEAR(sprite->getPositionY(), refUnits(110), 0.01f);
        }
        // The one row with pictures also carries "yh" with stamp 3, so finding nothing under tag 3
        // shows that the advanced stamps replace the ordinary ones instead of joining them.
        if (!c.sprites.empty()) {
            EXPECT_EQ(result->getPanel()->getChildByTag(3), nullptr);
        }
        EXPECT_EQ(result->getChildByTag(CLPvpSuccLayer::kFailBannerTag) != nullptr, !c.win);
        EXPECT_NE(result->getChildByTag(CLPvpSuccLayer::kReturnTag), nullptr);
    }
}

// The row is laid out by the number of stamps: a single one is centred at half the width, while
// the first of two starts at 0.29 of the width.
TEST_P(DuelResult, OneStampSitsInTheMiddleAndTwoInARow)
{
    const float width = director().getWinSize().width;
    CLPvpSuccLayer* one = showResult(fieldsOf({{"lost", ints({3})}}));
    ASSERT_NE(one, nullptr);
    engine::Node* icon = one->getPanel()->getChildByTag(3);
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->getPositionX(), width / 2, 0.5f);
    EXPECT_NEAR(icon->getPositionY(), refUnits(130), 0.01f);

    CLPvpSuccLayer* two = showResult(fieldsOf({{"yh", ints({3, 4})}}));
    ASSERT_NE(two, nullptr);
    auto* first = dynamic_cast<Button*>(two->getPanel()->getChildByTag(3));
    auto* second = dynamic_cast<Button*>(two->getPanel()->getChildByTag(4));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->getPositionX(), 0.29f * width, 0.5f);
    // The second place follows from the picture's own width plus 15 reference units, so the row
    // keeps its gap when the pictures change size.
    EXPECT_NEAR(second->getPositionX() - first->getPositionX(),
                second->getBaseSprite()->getContentSize().width + refUnits(15), 0.5f);
    // A stamp the records do not know has no picture: it is left out.
    CLPvpSuccLayer* unknown = showResult(fieldsOf({{"yh", ints({999})}}));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getPanel()->getChildByTag(999), nullptr);
}

TEST_P(DuelResult, TheWinFiresSixToElevenFireworksThenStops)
{
    CLPvpSuccLayer* result = showResult(fieldsOf({{"yh", ints({3})}}));
    ASSERT_NE(result, nullptr);
    // The number differs from run to run, so it is read once and the later checks count down from
    // it.
    const int drawn = result->getnFireworksLeft();
    EXPECT_GE(drawn, 6);
    EXPECT_LE(drawn, 11);
    advance(0.25f);
    EXPECT_EQ(result->getnFireworksLeft(), drawn - 1);
    // This is 22.8 s, room for twelve waits of 1.9 s, while at most ten fireworks can be left once
    // the first of eleven has gone off.
    advance(1.9f * 12);
    EXPECT_EQ(result->getnFireworksLeft(), 0);
    CLPvpSuccLayer* loss = showResult(fieldsOf({{"lost", ints({3})}}));
    ASSERT_NE(loss, nullptr);
    EXPECT_EQ(loss->getnFireworksLeft(), 0);
}

TEST_P(DuelResult, TheLossBannerDropsIn)
{
    CLPvpSuccLayer* result = showResult(fieldsOf({{"lost", ints({3})}}));
    ASSERT_NE(result, nullptr);
    engine::Node* banner = result->getChildByTag(CLPvpSuccLayer::kFailBannerTag);
    ASSERT_NE(banner, nullptr);
    // Read before the clock moves: the banner has to start above the upper edge, at 110 percent of
    // the height, and come down from there.
    EXPECT_EQ(banner->getPosition(), percent(50, 110));
    advance(1.3f);
    EXPECT_NEAR(banner->getPositionX(), director().getWinSize().width / 2, 0.5f);
    EXPECT_NEAR(banner->getPositionY(), refUnits(560), 0.5f);
    EXPECT_FLOAT_EQ(banner->getScale(), 1.0f);
}

TEST_P(DuelResult, AStampButtonAsksForTheStampsExamination)
{
    CLPvpSuccLayer* result = showResult(fieldsOf({{"lost", ints({3})}}));
    ASSERT_NE(result, nullptr);
    answered();
    sent.clear();
    // Longer than the 1.3 s after which the loss banner is at rest, so the tap comes when the
    // screen has settled.
    advance(1.5f);
    tapButton(result->getPanel()->getChildByTag(3));
    const std::vector<Json::Value> asks = sent.of(87);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0]["No"].asInt(), 3);
    EXPECT_TRUE(waitShown());
}

TEST_P(DuelResult, TheReturnButtonAsksForTheHallsAndTheirReplyBuildsANewLobby)
{
    CLPvpSuccLayer* result = showResult(fieldsOf({{"yh", ints({3})}}));
    ASSERT_NE(result, nullptr);
    CLPvpSceneLayer* oldScene = pvpScene();
    answered();
    sent.clear();
    tapButton(result->getChildByTag(CLPvpSuccLayer::kReturnTag));
    advance(1.0f);
    // A second press while the first request is still open. The next check wants exactly one
    // request 301, so the button has to ignore repeated presses.
    result->onCloseMenuPress(nullptr);
    ASSERT_EQ(sent.of(301).size(), 1u);
    EXPECT_TRUE(manager()->hasSceneChangeFun());
    deliver(hallList({2, 2, 2, 2, 0}));
    EXPECT_EQ(CLLoadImageManager::shardLIManager()->getnCurNetMsgId(), 302);
    // The new lobby is built by a stored call that waits for the pictures. The test makes that
    // call itself, and only then can the scene differ from the old one.
    manager()->CallSceneChangeFun(); // the pictures are in
    step();
    ASSERT_NE(pvpScene(), nullptr);
    // The old scene serves only as an address to compare with; it is not used after the change.
    // The closed hall 4 comes from the last entry, 0, of the list delivered above.
    EXPECT_NE(pvpScene(), oldScene);
    ASSERT_NE(lobby(), nullptr);
    EXPECT_TRUE(lobby()->isHallClosed(4));
    // The new lobby has taken the hall list out of the kept messages, so it cannot be applied a
    // second time.
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(302), nullptr);
}

// ---------------------------------------------------------------- the roulette

class Roulette : public DuelTest {
protected:
    // The room's goods list: stamps 1 to 12 unless told otherwise.
    void goods(std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
    {
        manager()->SetGoodsList(list);
    }
    // Looked up anew on each call, because a spin can be followed by another wheel under the same
    // tag or by none. Null means that no wheel is up.
    RouletteLayer* wheel() const
    {
        return duel() ? dynamic_cast<RouletteLayer*>(duel()->getChildByTag(CLPvpingLayer::kRouletteTag)) : nullptr;
    }
    // Runs the wheel until it has finished (30 s at most); the number of highlight steps seen.
    int spin(RouletteLayer* w)
    {
        // The limit of 1800 steps keeps a wheel that does not finish from hanging the test; the
        // tick count returned then fails the caller's check.
        for (int i = 0; i < 60 * 30 && !w->isFinished(); ++i)
            step(1.0f / 60.0f);
        return w->getTicks();
    }
};

TEST_P(Roulette, AWheelOfTwelveRoomStampsLandsOnTheServersStamp)
{
    goods();
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    // The 0 beside the 7 is no stamp: one wheel comes up, and the result follows it without a
    // second spin.
    deliver(duelEnd(fieldsOf({{"yh", ints({7, 0})}})));
    RouletteLayer* w = wheel();
    ASSERT_NE(w, nullptr);
    // Every room stamp is on the wheel once.
    std::vector<int> stamps;
    for (int k = 1; k <= 12; ++k)
        stamps.push_back(w->getSlotStamp(k));
    // Sorted first because the slot of a stamp is not fixed; only the set of twelve has to match.
    std::sort(stamps.begin(), stamps.end());
    EXPECT_EQ(stamps, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_GE(w->getTargetSlot(), 1);
    EXPECT_EQ(w->getSlotStamp(w->getTargetSlot()), 7);
    // Four laps of twelve slots make 48 ticks, and the target slot is the rest: slot 7 would be
    // reached on tick 55.
    EXPECT_EQ(w->getTargetTicks(), 48 + w->getTargetSlot());
    EXPECT_FALSE(w->getHighlight()->isVisible() && w->getTicks() > 0);
    EXPECT_EQ(spin(w), 48 + w->getTargetSlot());
    EXPECT_EQ(w->getHighlightSlot(), w->getTargetSlot());
    EXPECT_EQ(w->getHighlight()->getColor().g, 210);
    // Two more ticks, then the result with the stored push.
    advance(3.0f);
    EXPECT_EQ(wheel(), nullptr);
    auto* result = dynamic_cast<CLPvpSuccLayer*>(layer->getChildByTag(CLPvpingLayer::kResultTag));
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->getPanel()->getChildByTag(7), nullptr);
}

TEST_P(Roulette, TargetOnSlotFivePassesFiftyThreePositions)
{
    goods();
    ASSERT_NE(enterDuel(), nullptr);
    deliver(duelEnd(fieldsOf({{"lost", ints({2, 0})}})));
    RouletteLayer* w = wheel();
    ASSERT_NE(w, nullptr);
    // Fixes the length of the spin whatever slot stamp 2 was given. 53 is 4 x 12 + 5, hence four
    // laps and a stop on slot 5.
    w->Setxz(53);
    EXPECT_TRUE(w->getHighlight()->isVisible());
    // The first lap speeds up: 0.8 s to the first step, then 0.65, 0.5, 0.35, 0.2, 0.08 and 0.02.
    advance(0.82f);
    EXPECT_EQ(w->getTicks(), 1);
    // 1.47 s have now passed, just beyond 0.8 + 0.65 = 1.45 s, and the third step is not due
    // before 1.95 s.
    advance(0.65f);
    EXPECT_EQ(w->getTicks(), 2);
    EXPECT_EQ(spin(w), 53);
    EXPECT_EQ(w->getLaps(), 4);
    EXPECT_EQ(w->getHighlightSlot(), 5);
    // The last seven steps slowed it down again.
    EXPECT_GT(w->getInterval(), 0.02 + 7 * 0.065 - 1e-9);
}

TEST_P(Roulette, TwoStampsSpinTwiceThenTheResult)
{
    goods();
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(duelEnd(fieldsOf({{"yh", ints({4, 9})}})));
    RouletteLayer* first = wheel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTargetStamp(), 4);
    spin(first);
    advance(2.0f);
    // The tag now belongs to the wheel for stamp 9. The result must not be there yet, as it
    // follows the last spin only.
    RouletteLayer* second = wheel();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getTargetStamp(), 9);
    EXPECT_EQ(layer->getChildByTag(CLPvpingLayer::kResultTag), nullptr);
    spin(second);
    EXPECT_EQ(second->getSlotStamp(second->getHighlightSlot()), 9);
    advance(2.0f);
    EXPECT_EQ(wheel(), nullptr);
    auto* result = dynamic_cast<CLPvpSuccLayer*>(layer->getChildByTag(CLPvpingLayer::kResultTag));
    ASSERT_NE(result, nullptr);
    // The result shows both stamps, from the push as it came.
    EXPECT_NE(result->getPanel()->getChildByTag(4), nullptr);
    EXPECT_NE(result->getPanel()->getChildByTag(9), nullptr);
}

// The wheel has to be able to land on the server's stamp even when the goods list lacks it, as
// with stamp 14 against the list 1 to 3, or when the list is too short for twelve slots or empty.
TEST_P(Roulette, StampsOutsideTheListAShortListAndNoStampAllEnd)
{
    const struct {
        const char* name;
        std::vector<int> list;
        Json::Value fields;
        int target;
    } cases[] = {
        {"not in the list", {1, 2, 3}, fieldsOf({{"yh", ints({14})}}), 14},
        {"a list of three", {1, 2, 3}, fieldsOf({{"lost", ints({3})}}), 3},
        {"an empty list", {}, fieldsOf({{"lost", ints({5})}}), 5},
        {"no stamp at all", {1, 2}, fieldsOf({{"addScore", 3}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goods(c.list);
        CLPvpingLayer* layer = enterDuel();
        ASSERT_NE(layer, nullptr);
        deliver(duelEnd(c.fields));
        RouletteLayer* w = wheel();
        // Target 0 marks the row without a stamp. Nothing is asked of the wheel there, only that
        // the result is up 3 s later.
        if (c.target > 0) {
            ASSERT_NE(w, nullptr);
            spin(w);
            EXPECT_EQ(w->getSlotStamp(w->getHighlightSlot()), c.target);
        }
        advance(3.0f);
        EXPECT_EQ(wheel(), nullptr);
        EXPECT_NE(layer->getChildByTag(CLPvpingLayer::kResultTag), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, DuelResult, ::testing::ValuesIn(frames()), frameName);
INSTANTIATE_TEST_SUITE_P(Frames, Roulette, ::testing::ValuesIn(frames()), frameName);

} // namespace
