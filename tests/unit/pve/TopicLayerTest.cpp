// The question board: the shuffle, submitting by record position, picture questions, the "D2"
// hidden answer, the hint finger, the idle flashing and questions the banks do not hold.
#include "PveFixture.h"

#include "engine/LabelTTF.h"
#include "engine/Texture2D.h"

#include <array>
#include <cmath>

using namespace pvetest;

namespace {

// A stand-in owner that records what the board asks of it.
struct Owner : CLPveTopicOwner {
    // Each submitted number is kept in call order, so a test can check both the value and that one
    // tap made exactly one call.
    std::vector<int> answers;
    std::vector<int> stamps;
    bool sm = false;
    void EndSchTime(int answer) override { answers.push_back(answer); }
    void CreateyinhuaIcon(int stampNo) override { stamps.push_back(stampNo); }
    // The board asks for this while it updates, so a test may switch sm after the board was built.
    bool getbSMStyle() const override { return sm; }
};

} // namespace

// The tests drive one board directly, without a stage around it. Screen places run from 0 to 3,
// and an answer's getnIndex gives its position in the record from 0, with the correct answer at 0.
class TopicLayerTest : public PveTest {
protected:
    // The board calls back into the owner it is given here, so the owner must stay alive for as
    // long as the board is used. The question passed at creation does not fill the header, which
    // reads "Q.0" until UpdateTopicData runs.
    CLPveTopicLayer* makeBoard(Owner& owner, const Json::Value& first = question(1))
    {
        CLPveTopicLayer* board = CLPveTopicLayer::create(first, true, &owner);
        m_scene->addChild(board, 5);
        step(0);
        return board;
    }
};

TEST_F(TopicLayerTest, CorrectAnswerLandsOnEachButtonEquallyOften)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    // A fixed seed makes the count repeatable. With a random one, a fair shuffle would still
    // exceed the 0.1 % bound in about one run of a thousand.
    board->setShuffleSeed(20261223);
    constexpr int kQuestions = 8000;
    std::array<int, 4> hits{};
    for (int i = 0; i < kQuestions; ++i) {
        board->UpdateTopicData(question(1 + i % 10));
        const int place = board->RightAnswerPlace();
        // A negative place must end the test here, because the cast below would turn it into a
        // huge index into hits.
        ASSERT_GE(place, 0);
        ++hits[static_cast<size_t>(place)];
        // The text on the right answer's button is the record's first answer.
        ASSERT_EQ(board->getAnswerLabel(place)->getString(), board->getsRightAnswer());
    }
    // Chi-square with 3 degrees of freedom; 16.27 is the 0.1 % critical value.
    double chi = 0;
    // This gives 2000 hits per button. Counts of 2050, 1950, 2000 and 2000 would add 1.25 twice
    // and give a chi of 2.5.
    const double expected = kQuestions / 4.0;
    for (int h : hits)
        chi += (h - expected) * (h - expected) / expected;
    // The bound is tight: one button about 156 hits above 2000, with the other three sharing the
    // loss, already reaches it.
    EXPECT_LT(chi, 16.27) << hits[0] << " " << hits[1] << " " << hits[2] << " " << hits[3];
}

TEST_F(TopicLayerTest, UnseededShufflesDifferBetweenQuestionsInTheSameSecond)
{
    // No seed is set here. The loop is done in far less time than a clock second takes, so a
    // shuffle reseeded from whole seconds at every question would put nearly all 400 hits on one
    // button.
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    std::array<int, 4> hits{};
    for (int i = 0; i < 400; ++i) {
        board->UpdateTopicData(question(1));
        ++hits[static_cast<size_t>(board->RightAnswerPlace())];
    }
    // A fair shuffle gives about 100 hits per button with a standard deviation near 8.7, so 40
    // lies roughly seven deviations below and chance does not fail the test.
    for (int h : hits)
        EXPECT_GT(h, 40);
}

TEST_F(TopicLayerTest, TapSubmitsTheRecordPositionNotTheScreenPlace)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    board->setShuffleSeed(7);
    for (int round = 0; round < 6; ++round) {
        board->UpdateTopicData(question(round + 1));
        // All four places are tapped on the same question. An earlier answer does not block the
        // next tap, so every button can be checked under one shuffle.
        for (int place = 0; place < 4; ++place) {
            owner.answers.clear();
            board->onAnswerMenuClicked(board->getAnswerItem(place));
            ASSERT_EQ(owner.answers.size(), 1u);
            // Record positions count from 0 while the submitted answer counts from 1: a button
            // showing the record's third answer has index 2 and submits 3, wherever it stands on
            // the screen.
            EXPECT_EQ(owner.answers[0], board->getAnswer(place).getnIndex() + 1) << "place " << place;
        }
    }
    // The place holding the record's first answer always submits 1.
    owner.answers.clear();
    board->onAnswerMenuClicked(board->getAnswerItem(board->RightAnswerPlace()));
    EXPECT_EQ(owner.answers, std::vector<int>{1});
    EXPECT_TRUE(board->getbHasAnswer());
}

TEST_F(TopicLayerTest, HeaderAndPictureQuestions)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    EXPECT_EQ(board->getpTopicIndexTTF()->getString(), "Q.0");
    board->UpdateTopicData(question(3));
    // The plain header joins the question's number and the total, here 3 of 10.
    EXPECT_EQ(board->getpTopicIndexTTF()->getString(), "Q.3/10");
    EXPECT_EQ(board->getBoard()->getChildByTag(CLPveTopicLayer::kPictureTag), nullptr);

    // A picture question replaces the numbered header with a text from the string table and adds a
    // node under kPictureTag to the board sprite, not to the layer.
    board->UpdateTopicData(question(11, "DL", 74));
    EXPECT_EQ(board->getpTopicIndexTTF()->getString(), CLChangeString::sharedChangeString()->GetChangeString("YinhuaTopic"));
    EXPECT_NE(board->getBoard()->getChildByTag(CLPveTopicLayer::kPictureTag), nullptr);

    // The next plain question takes the picture away again.
    board->UpdateTopicData(question(4, "XW", 2));
    EXPECT_EQ(board->getBoard()->getChildByTag(CLPveTopicLayer::kPictureTag), nullptr);
    // The width is read after a picture question was shown, so a text width left over from that
    // layout would be noticed here.
    EXPECT_EQ(board->getpTopicTextTTF()->getDimensions().width, testsupport::scaled(520));

    // The flag changes on a board that already exists, and the next update must pick it up: the
    // total after the slash becomes 1.
    owner.sm = true;
    board->UpdateTopicData(question(1));
    EXPECT_EQ(board->getpTopicIndexTTF()->getString(), "Q.1/1");
}

TEST_F(TopicLayerTest, UnknownBankOrIdEmptiesTheBoardAndLeavesNothingToAnswer)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    for (const Json::Value& bad : {question(3, "ZZ", 3), question(3, "XW", 99999), question(3, "", 0)}) {
        // A good question is loaded before every bad one. Otherwise the board would already be
        // empty from the previous round, and the checks would pass without the bad update clearing
        // anything.
        board->UpdateTopicData(question(2, "XW", 3));
        ASSERT_NE(board->getpTopicTextTTF()->getString(), "");
        board->UpdateTopicData(bad);
        EXPECT_EQ(board->getpTopicTextTTF()->getString(), "");
        // A negative index marks a place without an answer, since real record positions start at
        // 0.
        for (int place = 0; place < 4; ++place)
            EXPECT_LT(board->getAnswer(place).getnIndex(), 0) << "place " << place;
        EXPECT_FALSE(board->getbHasAnswer());
    }
}

TEST_F(TopicLayerTest, HiddenAnswerStaysHiddenUntilTheNextQuestionAndFingerPointsAtOne)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    board->UpdateTopicData(question(1));
    // The number counts from 1 in the record, as a submitted answer does, so 3 hides the answer
    // whose index is 2.
    board->GiveAnanswerIndex(false, 3); // hide the record's third answer
    // The shuffle decides where that answer stands, so the hidden place has to be searched for.
    // The value stays -1 when no button was hidden.
    int hidden = -1;
    for (int place = 0; place < 4; ++place)
        if (!board->getAnswerItem(place)->isVisible())
            hidden = place;
    ASSERT_GE(hidden, 0);
    EXPECT_EQ(board->getAnswer(hidden).getnIndex(), 2);
    // Half a second of running time must not bring the button back through one of the board's own
    // updates.
    step(0.5f);
    EXPECT_FALSE(board->getAnswerItem(hidden)->isVisible());

    // With true the call points at an answer instead of hiding one. Record position 1 is the
    // correct answer, so the finger is expected beside RightAnswerPlace, 70 units to the right and
    // 59 down.
    board->GiveAnanswerIndex(true, 1);
    ASSERT_NE(board->getpFinger(), nullptr);
    const engine::Vec2 at = board->getAnswerItem(board->RightAnswerPlace())->getPosition();
    EXPECT_FLOAT_EQ(board->getpFinger()->getPosition().x, at.x + testsupport::scaled(70));
    EXPECT_FLOAT_EQ(board->getpFinger()->getPosition().y, at.y - testsupport::scaled(59));

    board->ReSetAnswerState();
    for (int place = 0; place < 4; ++place)
        EXPECT_TRUE(board->getAnswerItem(place)->isVisible());
    // The finger is hidden rather than removed, so getpFinger still returns a node after the
    // reset.
    EXPECT_FALSE(board->getpFinger()->isVisible());
}

TEST_F(TopicLayerTest, IdleFlashingStartsOnTheSixthTickAndMovesEveryTwoSeconds)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    board->UpdateTopicData(question(1));
    // Without this, the advance call in the loop could add scheduled ticks of its own and shift
    // the tick numbers.
    board->unschedule(&CLPveTopicLayer::onActionFrame); // ticks by hand
    // The tick (0-based) on which a button turns selected, and which one.
    std::vector<std::pair<int, int>> flashes;
    for (int tick = 0; tick < 12; ++tick) {
        board->onActionFrame(1.0f);
        for (int place = 0; place < 4; ++place)
            if (board->getAnswerItem(place)->isSelected())
                flashes.emplace_back(tick, place);
        // The button must be unselected again before the next tick, or the loop would record the
        // same flash twice.
        advance(0.2f); // the 0.1 s unselect runs
    }
    // The sixth call is tick 5. From there the flash moves one place on every second tick, and a
    // tick stands for one second.
    const std::vector<std::pair<int, int>> expected = {{5, 0}, {7, 1}, {9, 2}, {11, 3}};
    EXPECT_EQ(flashes, expected);

    // An answer stops the flashing.
    board->onAnswerMenuClicked(board->getAnswerItem(0));
    // Six further ticks would be enough for three moves, so an unchanged index shows that the
    // answer stopped the flashing.
    const int index = board->getnActionIndex();
    for (int tick = 0; tick < 6; ++tick)
        board->onActionFrame(1.0f);
    EXPECT_EQ(board->getnActionIndex(), index);
}

TEST_F(TopicLayerTest, RookieStepOnePointsAtTheCorrectAnswerUnlessAStampFalls)
{
    manager()->setisRookiePlayer(1);
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    board->UpdateTopicData(question(1));
    ASSERT_EQ(guides().size(), 1u);
    EXPECT_EQ(guides()[0].first, board->getAnswerItem(board->RightAnswerPlace()));
    EXPECT_EQ(guides()[0].second, "Rookie003");

    Json::Value withStamp = question(2);
    // A question with a stamp passes its number to the owner and adds no guide, so the count stays
    // at one.
    withStamp["yinhua"] = 1;
    board->UpdateTopicData(withStamp);
    EXPECT_EQ(guides().size(), 1u);
    EXPECT_EQ(owner.stamps, std::vector<int>{1});
}

TEST_F(TopicLayerTest, LifeSegmentOfTheRightsShows)
{
    Owner owner;
    CLPveTopicLayer* board = makeBoard(owner);
    engine::Sprite* bar = engine::Sprite::create("Image/PveLayer/farme_boold.png");
    board->addChild(bar, 10);
    // The segments carry the tags 1 to 10 and start hidden, so a visible one was switched on by
    // the board.
    for (int i = 1; i <= 10; ++i) {
        engine::Node* segment = engine::Node::create();
        segment->setVisible(false);
        bar->addChild(segment, 1, i);
    }
    board->setpLifeBar(bar);
    // The last argument is the number of rights, and segment 3 alone must show for it.
    board->UpdateTopicData(question(4, "XW", 1, 10, 3));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(bar->getChildByTag(i)->isVisible(), i == 3) << i;
}

TEST_F(TopicLayerTest, TallerScreensTakeTheTallBoardAndHigherPlaces)
{
    struct Case {
        double aspect;
        const char* board;
        float text;        // percent of the board's height, plain question
        float pictureText; // the same, picture question
        float picture;
    };
    // The middle case separates two limits: at 1.52 the tall board is already used but the places
    // are still those of 1.5, and by 1.6 the places have moved up as well.
    const Case cases[] = {{1.5, CLPveTopicLayer::kBoard, 14, 6.2f, 41.5f},
                          {1.52, CLPveTopicLayer::kBoardTall, 14, 6.2f, 41.5f},
                          {1.6, CLPveTopicLayer::kBoardTall, 21, 9.9f, 43}};
    for (const Case& c : cases) {
        // The ratio has to be set before the board is made, because the board picture is checked
        // before any question is loaded.
        manager()->setdAspectRatio(c.aspect);
        Owner owner;
        CLPveTopicLayer* layer = makeBoard(owner);
        engine::Sprite* board = layer->getBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_NE(board->getTexture(), nullptr);
        EXPECT_NE(board->getTexture()->getPath().find(c.board), std::string::npos) << c.aspect;
        const float height = std::floor(board->getContentSize().height); // percentages of whole units
        layer->UpdateTopicData(question(2, "XW", 2));
        EXPECT_NEAR(layer->getpTopicTextTTF()->getPosition().y, height * c.text / 100, 0.01f) << c.aspect;
        layer->UpdateTopicData(question(3, "DL", 74));
        EXPECT_NEAR(layer->getpTopicTextTTF()->getPosition().y, height * c.pictureText / 100, 0.01f) << c.aspect;
        engine::Node* picture = board->getChildByTag(CLPveTopicLayer::kPictureTag);
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->getPosition().y, height * c.picture / 100, 0.01f) << c.aspect;
        // The owner ends with this round of the loop, so the board that calls it has to leave the
        // scene first.
        layer->removeFromParent();
    }
}
