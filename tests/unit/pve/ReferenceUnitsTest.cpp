// The quiz's fixed layout numbers are lengths of the 640 x 960 reference screen: on any frame they
// are divided by its content scale factor, so these tests fail on the 720x1280 run when a number is
// used as it stands. Covered: the question board's text boxes, letter icons, hint finger and role-skill
// show; the stage's shelf, shop-manager layout, jolt, and the falling stamp's start, paths and
// flight when caught; the shop manager's result screens; the offer and give-up texts; a topic
// card's stars on the prop bar.
#include "PveFixture.h"

#include "pve/CLPveGiveupLayer.h"
#include "pve/CLPveResultLayer.h"
#include "pve/CLPveSMangerLayer.h"

#include "Common/Button.h"

#include "engine/LabelTTF.h"
#include "engine/ParticleSystem.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace pvetest;
using testsupport::scaled;

namespace {

// The board needs an owner to report to. This one ignores both callbacks and answers false for the
// shop-manager style, so a board can be tested without a stage around it.
struct Owner : CLPveTopicOwner {
    void EndSchTime(int) override {}
    void CreateyinhuaIcon(int) override {}
    bool getbSMStyle() const override { return false; }
};

// Compares only the end of the texture's path, so the folder in front of the picture's name does
// not matter. A null node, a node that is not a sprite and a sprite without a texture all give
// false.
bool showsPicture(engine::Node* node, const std::string& tail)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture())
        return false;
    const std::string& path = sprite->getTexture()->getPath();
    // The length test has to come first: the sizes are unsigned, so a path shorter than the tail
    // would wrap the subtraction round to a huge start index.
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

// The direct child of `parent` that shows the picture, or null.
engine::Node* childShowing(engine::Node* parent, const std::string& tail)
{
    for (engine::Node* child : parent->getChildren())
        if (showsPicture(child, tail))
            return child;
    return nullptr;
}

// Finds the first direct child that is a T or derives from it, in the order of the child list, and
// does not look into deeper levels.
template <typename T>
T* childOfType(engine::Node* parent)
{
    for (engine::Node* child : parent->getChildren())
        if (auto* typed = dynamic_cast<T*>(child))
            return typed;
    return nullptr;
}

// A random source that hands out `values` in turn, then zeros.
std::function<int()> randomsOf(std::vector<int> values)
{
    // Copies of a std::function must go on from one common place, so the queue is held by a shared
    // pointer. With a plain captured deque each copy would start again from the first number.
    auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
    return [queue]() {
        if (queue->empty())
            return 0;
        const int value = queue->front();
        queue->pop_front();
        return value;
    };
}

// The default tolerance absorbs float rounding after the division by the scale factor. Callers
// widen or tighten it where a sampled or a resting position is compared.
void expectAt(const engine::Vec2& actual, const engine::Vec2& expected, const char* what, float eps = 0.01f)
{
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

} // namespace

class ReferenceUnitsTest : public PveTest {
protected:
    // Builds question 1 on a bare scene, with the fixture's own stub as owner. The frame of zero
    // length lets the board be laid out without moving its clocks.
    CLPveTopicLayer* makeBoard()
    {
        CLPveTopicLayer* board = CLPveTopicLayer::create(question(1), true, &owner);
        m_scene->addChild(board, 5);
        step(0);
        return board;
    }
    // A normal stage past its countdown, with a question of 30 seconds shown (no jolt for a while).
    CLPveSceneLayer* stageWithQuestion()
    {
        CLPveSceneLayer* stage = makeStage(1);
        advance(3.7f);
        stage->UpdateTopicLayer(question(1, "XW", 1, 30));
        // Drops what the join and the question have sent, so that a test sees only the requests
        // made from here on.
        sent.clear();
        return stage;
    }
    // Runs the falling stamp in steps of 1/600 s until it is removed: every position it took, from
    // where it started.
    std::vector<engine::Vec2> fallOf(CLPveSceneLayer* stage)
    {
        // The reference keeps the stamp alive after the stage has removed it. Its last position
        // can then still be read, and the pointer compared in the loop stays valid.
        engine::RefPtr<engine::MenuItemSprite> icon(stage->getpYinhuaIcon());
        std::vector<engine::Vec2> path;
        if (!icon)
            return path;
        path.push_back(icon->getPosition());
        // The limit is 600 * 8 = 4800 steps, or 8 seconds of virtual time, so a stamp that is not
        // removed ends the loop instead of hanging the test.
        for (int i = 0; i < 600 * 8 && stage->getpYinhuaIcon() == icon.get(); ++i) {
            step(1.0f / 600);
            path.push_back(icon->getPosition());
        }
        return path;
    }

    Owner owner;
};

// Where a path rests: [first, last) of its longest run of one position before its final rest (the
// blinking at the end of the fall).
struct Rest {
    size_t first = 0;
    size_t last = 0;
    engine::Vec2 at;
};

// Cuts off the final rest, then measures each run of equal positions in what is left. For A B B B
// C D D D the end moves from 8 down to 5, where the D run starts, and the longest run before it is
// B, giving first 1, last 4.
Rest pauseOf(const std::vector<engine::Vec2>& path)
{
    size_t end = path.size();
    while (end > 1 && path[end - 2] == path[end - 1])
        --end;
    --end; // the final rest starts here
    Rest best;
    for (size_t i = 0; i < end;) {
        size_t j = i + 1;
        while (j < end && path[j] == path[i])
            ++j;
        // The comparison is strict, so of two runs of equal length the earlier one is kept.
        if (j - i > best.last - best.first)
            best = Rest{i, j, path[i]};
        // Goes straight to the start of the next run, so each position is looked at as the start
        // of a run at most once.
        i = j;
    }
    return best;
}

// Checks the text boxes of a plain question, then again after a picture question has changed them,
// and last where the hint finger points.
TEST_F(ReferenceUnitsTest, QuestionBoardTextBoxesLetterIconsAndFinger)
{
    CLPveTopicLayer* board = makeBoard();
    const engine::Size questionBox(scaled(520), scaled(230));
    EXPECT_EQ(board->getpTopicTextTTF()->getDimensions(), questionBox);
    for (int place = 0; place < 4; ++place) {
        SCOPED_TRACE("answer " + std::to_string(place));
        EXPECT_EQ(board->getAnswerLabel(place)->getDimensions(), engine::Size(scaled(248), scaled(146)));
        engine::Node* letter =
            childShowing(board->getAnswerItem(place), "CP_AnswerIcon" + std::to_string(place) + ".png");
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->getPosition(), scaled(10, 88));
    }
    // A picture question narrows the box; the next plain one gives the box back its size.
    board->UpdateTopicData(question(3, "DL", 74));
    board->UpdateTopicData(question(4, "XW", 2));
    EXPECT_EQ(board->getpTopicTextTTF()->getDimensions(), questionBox);

    // The finger is asked for only after the two question changes, so its place belongs to the
    // question now on the board.
    board->GiveAnanswerIndex(true, 1);
    ASSERT_NE(board->getpFinger(), nullptr);
    // The right answer can be in any of the four places, so the expected point is taken from that
    // answer's button: 70 units to the right of it and 59 below.
    const engine::Vec2 at = board->getAnswerItem(board->RightAnswerPlace())->getPosition();
    expectAt(board->getpFinger()->getPosition(), at + scaled(70, -59), "finger");
}

// The position is read straight after the call, with no frame in between, so it is the start of
// the movement and not some point along it.
TEST_F(ReferenceUnitsTest, RoleSkillOnsetEntersFromTheReferenceScreensRightEdge)
{
    CLPveTopicLayer* board = makeBoard();
    board->animationWithPro(51, 1, 0.041f, 2);
    engine::Node* show = board->getChildByTag(CLPveTopicLayer::kSkillTag);
    ASSERT_NE(show, nullptr);
    engine::Node* name = childShowing(show, "SkillName51.png");
    engine::Node* onset = childShowing(show, "SkillOnset.png");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(onset, nullptr);
    // The distance beyond the right edge is half the width of the name picture, not of the onset
    // picture itself. Only 640 is scaled, because a content size is already in the units of the
    // frame.
    EXPECT_FLOAT_EQ(onset->getPositionX(), scaled(640) + name->getContentSize().width / 2);
}

TEST_F(ReferenceUnitsTest, ShelfAndShopManagerLayout)
{
    CLPveSceneLayer* stage = makeStage(1);
    ASSERT_NE(stage->getpShowGoodsBG(), nullptr);
    // The shelf is placed from the middle of its parent, so the expected height is worked out from
    // the parent's content size and only the offset of 110 is a reference length.
    const engine::Node* background = stage->getpShowGoodsBG()->getParent();
    EXPECT_FLOAT_EQ(stage->getpShowGoodsBG()->getPositionY(), background->getContentSize().height / 2 - scaled(110));

    CLPveSceneLayer* boss = makeStage(6, true);
    ASSERT_NE(boss->getpSMNameBG(), nullptr);
    auto* name = childOfType<engine::LabelTTF>(boss->getpSMNameBG());
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->getPositionX(), scaled(300));
    ASSERT_NE(boss->getpSMForm(), nullptr);
    EXPECT_EQ(boss->getpSMForm()->getPosition(), scaled(320, 462));
    for (int i = 0; i < 2; ++i) {
        engine::Node* choice = boss->getpSMMenu()->getChildByTag(i);
        ASSERT_NE(choice, nullptr);
        // The two choices stand 290 units apart: choice 0 at x 180 and choice 1 at x 470, both at
        // height 86.
        EXPECT_EQ(choice->getPosition(), scaled(180 + 290.0f * i, 86)) << "choice " << i;
    }
    engine::Node* close = boss->getpSMMenu()->getChildByTag(2);
    ASSERT_NE(close, nullptr);
    const engine::Size win = director().getWinSize();
    const engine::Size size = close->getContentSize();
    // The close button hangs on the window's top right corner, with only the margin of 10 in
    // reference units. On a 640 x 960 window a 60 x 60 button would have its centre at (600, 920).
    expectAt(close->getPosition(),
             engine::Vec2(win.width - size.width / 2 - scaled(10), win.height - size.height / 2 - scaled(10)),
             "close");
}

// The board's height is followed through the whole jolt in small steps, because the peak is passed
// between two ordinary frames and could be missed.
TEST_F(ReferenceUnitsTest, TheJoltLiftsTheStageByTwentyFiveUnits)
{
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(1, "XW", 1, 6)); // one second to the last five
    engine::Node* board = stage->getpTopicLayer();
    const float rest = board->getPositionY();
    float highest = rest;
    // 600 * 13 / 10 is 780 steps, or 1.3 seconds: one second until the last five begin, and 0.3
    // for the way up and back.
    for (int i = 0; i < 600 * 13 / 10; ++i) {
        step(1.0f / 600);
        highest = std::max(highest, board->getPositionY());
    }
    // The wide tolerance allows for a peak that falls between two samples. The resting height
    // below is held to a much tighter one.
    EXPECT_NEAR(highest - rest, scaled(25), 0.6f);
    EXPECT_NEAR(board->getPositionY(), rest, 1e-3f);
}

TEST_F(ReferenceUnitsTest, TheFallingStampStartsAboveTheReferenceScreenWithinItsWidth)
{
    CLPveSceneLayer* stage = stageWithQuestion();
    // A draw of 639 lies at the far right of the 640 range. The stamp's centre must still stop
    // half its width short of the edge, so that the whole stamp is on the screen.
    stage->setRandomSource(randomsOf({639}));
    stage->CreateyinhuaIcon(1);
    engine::MenuItemSprite* icon = stage->getpYinhuaIcon();
    ASSERT_NE(icon, nullptr);
    const float half = icon->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(icon->getPositionX(), scaled(640) - half);
    // The start height of 1000 is 40 units above the top of the 960 high screen.
    EXPECT_FLOAT_EQ(icon->getPositionY(), scaled(1000));
}

// Fixes the random draws so that each block takes one known path, then checks the turning point,
// the rest or the end that those draws lead to.
TEST_F(ReferenceUnitsTest, TheFallingStampsPathsMoveByReferenceUnits)
{
    // The random numbers in the order the stamp draws them: its x, the path r, the easing e (1:
    // sine in, which never turns back), k - 1, then the path's own. The two of a point are drawn in
    // no fixed order, so each point here takes one number twice.
    const engine::Size win = director().getWinSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    const engine::Vec2 start(scaled(320), scaled(1000));
    {
        SCOPED_TRACE("r 0: down by 240 + 479, then to the centre");
        CLPveSceneLayer* stage = stageWithQuestion();
        // The last draw sets the depth of the fall: 240 + 479 = 719, so from 1000 the stamp comes
        // down to 281 before it goes to the centre.
        stage->setRandomSource(randomsOf({320, 0, 1, 0, 479}));
        stage->CreateyinhuaIcon(1);
        const std::vector<engine::Vec2> path = fallOf(stage);
        ASSERT_GT(path.size(), 2u);
        float lowest = path[0].y;
        for (const engine::Vec2& at : path)
            lowest = std::min(lowest, at.y);
        // The lowest sample can lie a little above the true turning point, hence a tolerance of a
        // whole unit.
        EXPECT_NEAR(lowest, start.y - scaled(719), 1.0f);
        expectAt(path.back(), centre, "end");
    }
    {
        SCOPED_TRACE("r 1, k 1: one jump of height 20 to (10 + 50, 100), a rest, a curve to (10 + 40, 20 + 40)");
        CLPveSceneLayer* stage = stageWithQuestion();
        // A start far to the right of the landing at x 60 gives the jump a long horizontal way,
        // which the arc measurement below divides by.
        stage->setRandomSource(randomsOf({600, 1, 1, 0, 50, 40, 40}));
        stage->CreateyinhuaIcon(1);
        const std::vector<engine::Vec2> path = fallOf(stage);
        const Rest rest = pauseOf(path);
        const engine::Vec2 landing = scaled(60, 100);
        expectAt(rest.at, landing, "landing");
        // The second move is relative to the landing: (60 + 50, 100 + 60), so it ends at (110,
        // 160) in reference units.
        expectAt(path.back(), landing + scaled(50, 60), "end");
        // The jump's arc over the straight line from the start to the landing.
        const engine::Vec2 from = path[0];
        float arc = 0;
        for (size_t i = 0; i < rest.first; ++i) {
            // Progress is measured by x, so the easing does not matter. From (600, 1000) to (60,
            // 100), a stamp at x 330 has s = 0.5 and the line's height there is 550; a stamp seen
            // at 570 is 20 above it.
            const float s = (path[i].x - from.x) / (landing.x - from.x);
            arc = std::max(arc, path[i].y - (from.y + (landing.y - from.y) * s));
        }
        EXPECT_NEAR(arc, scaled(20), 0.5f);
    }
    {
        SCOPED_TRACE("r 1, k 2: to (width - (10 + 50), height - (10 + 50)), a rest, a curve to (10 + 7, 20 + 7)");
        CLPveSceneLayer* stage = stageWithQuestion();
        // The fourth draw is k - 1, so 1 selects k 2. The two 50s set the corner and the two 7s
        // the end; the 30s between them do not enter into either expected point.
        stage->setRandomSource(randomsOf({320, 1, 1, 1, 50, 50, 30, 30, 7, 7}));
        stage->CreateyinhuaIcon(1);
        const std::vector<engine::Vec2> path = fallOf(stage);
        const engine::Vec2 corner(win.width - scaled(60), win.height - scaled(60));
        expectAt(pauseOf(path).at, corner, "corner");
        expectAt(path.back(), corner + scaled(17, 27), "end");
    }
    {
        SCOPED_TRACE("r 2, k 1: to the centre, a Bezier move by (30 + 70, 100 + 70), a rest and back");
        CLPveSceneLayer* stage = stageWithQuestion();
        // The two 70s make the move (30 + 70, 100 + 70) = (100, 170) away from the centre. The
        // stamp then has to come back to the centre exactly.
        stage->setRandomSource(randomsOf({320, 2, 1, 0, 70, 70}));
        stage->CreateyinhuaIcon(1);
        const std::vector<engine::Vec2> path = fallOf(stage);
        expectAt(pauseOf(path).at, centre + scaled(100, 170), "rest");
        expectAt(path.back(), centre, "end");
    }
}

// The flight ends at a fixed x, 40 units beyond the right edge, but at a height relative to where
// the stamp was caught.
TEST_F(ReferenceUnitsTest, ACaughtStampFliesTo680AndUpBy300)
{
    CLPveSceneLayer* stage = stageWithQuestion();
    stage->setRandomSource(randomsOf({320, 0, 1, 0, 100}));
    stage->CreateyinhuaIcon(1);
    advance(0.3f);
    engine::RefPtr<engine::MenuItemSprite> icon(stage->getpYinhuaIcon());
    ASSERT_TRUE(icon);
    // The height has to be saved before the press, since the flight changes it.
    const float caughtAt = icon->getPositionY();
    stage->onYinhuaIconPress(icon.get());
    advance(0.5f);
    // Being without a parent shows that the flight has finished and the stamp was taken off the
    // stage. The held reference makes its last position readable.
    EXPECT_EQ(icon->getParent(), nullptr);
    expectAt(icon->getPosition(), engine::Vec2(scaled(680), caughtAt + scaled(300)), "flight's end");
}

TEST_F(ReferenceUnitsTest, ShopManagerResultScreens)
{
    CLPveResultLayer* won = CLPveResultLayer::create();
    ASSERT_NE(won, nullptr);
    m_scene->addChild(won, 5);
    // An empty reply is enough here: the layout is tested, not what the reply carries.
    won->SuccessBoos(Json::Value(Json::objectValue));
    engine::Node* background = won->getChildByTag(CLPveResultLayer::kBackgroundTag);
    ASSERT_NE(background, nullptr);
    engine::Node* badge = childShowing(background, "CP_WinICon.png");
    ASSERT_NE(badge, nullptr);
    expectAt(badge->getPosition(), scaled(320, 1000), "badge before the drop");
    auto* text = childOfType<engine::LabelTTF>(background);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDimensions(), engine::Size(scaled(400), scaled(200)));
    expectAt(text->getPosition(), scaled(340, 440), "text");
    advance(0.95f); // dropped, squashed and up by 4
    expectAt(badge->getPosition(), scaled(320, 594), "badge squashed", 1e-3f);
    // The badge goes 4 units past its place, to 594, and settles at 590. The two checks 0.2
    // seconds apart tell the squash from the landing.
    advance(0.2f);
    expectAt(badge->getPosition(), scaled(320, 590), "badge landed", 1e-3f);
    auto* burst = childOfType<engine::ParticleSystem>(background);
    ASSERT_NE(burst, nullptr);
    expectAt(burst->getPosition(), scaled(400, 600), "burst");

    CLPveResultLayer* lost = CLPveResultLayer::create();
    ASSERT_NE(lost, nullptr);
    m_scene->addChild(lost, 6);
    lost->FailBoos(Json::Value(Json::objectValue), 6);
    background = lost->getChildByTag(CLPveResultLayer::kBackgroundTag);
    ASSERT_NE(background, nullptr);
    engine::Node* plate = childShowing(background, "C_FailedBg.png");
    engine::Node* label = childShowing(background, "C_FailedLab.png");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(label, nullptr);
    expectAt(plate->getPosition(), scaled(320, 1000), "plate before the drop");
    engine::Node* again = background->getChildByTag(1);
    ASSERT_NE(dynamic_cast<Button*>(again), nullptr);
    expectAt(again->getPosition(), scaled(320, 210), "continue button");
    advance(1.2f);
    expectAt(plate->getPosition(), scaled(320, 560), "plate landed", 1e-3f);
    expectAt(label->getPosition(), scaled(320, 600), "label landed", 1e-3f);
}

TEST_F(ReferenceUnitsTest, OfferAndGiveUpTextBoxes)
{
    // The number is set before the offer is created because the offer's text quotes it.
    manager()->setiCleanNeedNum(12);
    CLPveSMangerLayer* offer = CLPveSMangerLayer::create(18, 2);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getpText()->getDimensions(), engine::Size(scaled(534), scaled(145)));

    CLPveGiveupLayer* giveUp = CLPveGiveupLayer::create();
    ASSERT_NE(giveUp, nullptr);
    engine::Node* panel = nullptr;
    // The panel can lie at any depth, so the tree is walked with a list of nodes still to visit,
    // taking the last one each time. childShowing would see only the top level.
    std::vector<engine::Node*> pending(giveUp->getChildren().begin(), giveUp->getChildren().end());
    while (!pending.empty() && !panel) {
        engine::Node* node = pending.back();
        pending.pop_back();
        if (showsPicture(node, "CP_GiveUpBG1.png"))
            panel = node;
        pending.insert(pending.end(), node->getChildren().begin(), node->getChildren().end());
    }
    ASSERT_NE(panel, nullptr);
    auto* text = childOfType<engine::LabelTTF>(panel);
    ASSERT_NE(text, nullptr);
    // The text is 20 units narrower than its panel, whose own width comes from its content size
    // and needs no scaling.
    EXPECT_FLOAT_EQ(text->getDimensions().width, panel->getContentSize().width - scaled(20));
}

TEST_F(ReferenceUnitsTest, ATopicCardOnThePropBarPlacesItsStarsByReferenceUnits)
{
    user()->updateBoughtItem(1, 2); // question card 1 of the shipped catalogue, which has stars
    CLFightPropItem* item = CLFightPropItem::create(1, nullptr, {}, true);
    ASSERT_NE(item, nullptr);
    std::vector<engine::Node*> stars;
    for (engine::Node* child : item->getChildren())
        if (showsPicture(child, CLFightPropItem::kCardStar))
            stars.push_back(child);
    // Without this check a card without stars would skip the loop and the test would pass with
    // nothing tested.
    ASSERT_FALSE(stars.empty());
    for (size_t i = 0; i < stars.size(); ++i) {
        const float width = stars[i]->getContentSize().width;
        const float k = static_cast<float>(i + 1);
        // The stars stand side by side, with the left edge of the first at 48. For stars 20 wide
        // the centres are 48 + 10 * 1 = 58, 48 + 10 * 3 = 78 and 48 + 10 * 5 = 98.
        EXPECT_FLOAT_EQ(stars[i]->getPositionX(), scaled(48) + width * 0.5f * (2 * k - 1)) << "star " << k;
        EXPECT_FLOAT_EQ(stars[i]->getPositionY(), item->getContentSize().height - scaled(55)) << "star " << k;
    }
}
