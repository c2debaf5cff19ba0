// The right/wrong marks on the answer buttons after a tap: which button shows which mark, the sound,
// that the answer request leaves first and at once, and that no mark outlives its question.
#include "PveFixture.h"

#include "pve/CLAnswerFeedback.h"

#include "null/RecordingAudioBackend.h"

#include <array>

using namespace pvetest;

namespace {

using Marks = std::array<CLAnswerMark, 4>;
constexpr CLAnswerMark N = CLAnswerMark::None;
constexpr CLAnswerMark R = CLAnswerMark::Right;
constexpr CLAnswerMark W = CLAnswerMark::Wrong;

struct Owner : CLPveTopicOwner {
    std::vector<int> answers;
    void EndSchTime(int answer) override { answers.push_back(answer); }
    void CreateyinhuaIcon(int) override {}
    bool getbSMStyle() const override { return false; }
};

int countSounds(const std::string& name)
{
    auto& audio = static_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::getInstance().getBackend());
    int n = 0;
    for (const auto& call : audio.calls())
        if (call.find(name) != std::string::npos)
            ++n;
    return n;
}

Marks marksOn(const CLPveTopicLayer* board)
{
    Marks out{};
    for (int place = 0; place < 4; ++place)
        out[static_cast<size_t>(place)] = CLAnswerFeedback::MarkOn(board->getAnswerItem(place));
    return out;
}

std::string show(const Marks& marks)
{
    std::string out;
    for (CLAnswerMark m : marks)
        out += m == R ? 'R' : m == W ? 'W' : '-';
    return out;
}

} // namespace

class AnswerFeedbackTest : public PveTest {};

TEST_F(AnswerFeedbackTest, WhichButtonShowsWhichMark)
{
    struct Case {
        int tapped;
        int right;
        Marks expected;
    };
    const Case cases[] = {
        {0, 0, {R, N, N, N}}, {3, 3, {N, N, N, R}},  // right: only the tapped one, as right
        {1, 2, {N, W, R, N}}, {3, 0, {R, N, N, W}},  // wrong: the tapped one wrong, the right one right
        {0, 3, {W, N, N, R}}, {2, 1, {N, R, W, N}},
        {-1, 0, {N, N, N, N}}, {4, 0, {N, N, N, N}}, // no button tapped
        {0, -1, {N, N, N, N}},                       // no question shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(CLAnswerFeedback::MarksFor(c.tapped, c.right)), show(c.expected))
            << "tapped " << c.tapped << " right " << c.right;
}

TEST_F(AnswerFeedbackTest, EveryTapMarksTheButtonsPlaysItsSoundAndTheMarksGoAfterAMoment)
{
    for (bool pveStyle : {true, false}) {
        Owner owner;
        CLPveTopicLayer* board = CLPveTopicLayer::create(question(1), pveStyle, &owner);
        m_scene->addChild(board, 5);
        board->setShuffleSeed(11);
        for (int place = 0; place < 4; ++place) {
            board->UpdateTopicData(question(place + 1));
            const int right = board->RightAnswerPlace();
            ASSERT_GE(right, 0);
            const int rightSounds = countSounds(CLAnswerFeedback::kRightSound);
            const int wrongSounds = countSounds(CLAnswerFeedback::kWrongSound);
            board->onAnswerMenuClicked(board->getAnswerItem(place));
            const std::string what = std::string(pveStyle ? "PvE" : "PvP") + " tapped " + std::to_string(place) +
                                     " right " + std::to_string(right);
            EXPECT_EQ(show(marksOn(board)), show(CLAnswerFeedback::MarksFor(place, right))) << what;
            EXPECT_EQ(countSounds(CLAnswerFeedback::kRightSound) - rightSounds, place == right ? 1 : 0) << what;
            EXPECT_EQ(countSounds(CLAnswerFeedback::kWrongSound) - wrongSounds, place == right ? 0 : 1) << what;
            advance(0.4f);
            EXPECT_NE(show(marksOn(board)), "----") << what << ": still shown at 0.4 s";
            advance(0.2f);
            EXPECT_EQ(show(marksOn(board)), "----") << what << ": gone after 0.5 s";
        }
        board->removeFromParent();
    }
}

TEST_F(AnswerFeedbackTest, TheRequestLeavesAtOnceAndTheNextQuestionClearsTheMarks)
{
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(1, "XW", 1));
    sent.clear();
    CLPveTopicLayer* board = stage->getpTopicLayer();
    ASSERT_NE(board, nullptr);
    const int right = board->RightAnswerPlace();
    const int wrong = (right + 1) % 4;

    board->onAnswerMenuClicked(board->getAnswerItem(wrong));
    // In the outbox before a single frame has run, with the marks already on.
    ASSERT_EQ(sentOf(11).size(), 1u);
    EXPECT_EQ(sentOf(11)[0]["submit"].asInt(), board->getAnswer(wrong).getnIndex() + 1);
    EXPECT_EQ(show(marksOn(board)), show(CLAnswerFeedback::MarksFor(wrong, right)));

    // The reply comes well within the marks' moment: the new question shows clean, and its clock runs.
    advance(0.1f);
    stage->UpdateTopicLayer(question(2, "XW", 2));
    EXPECT_EQ(show(marksOn(board)), "----");
    EXPECT_TRUE(stage->isTicking());
    EXPECT_EQ(board->getpTopicIndexTTF()->getString(), "Q.2/10");
    // The judgement in the board's corner fades on over the new question and then goes.
    engine::Node* judgement = board->getBoard()->getChildByTag(CLAnswerFeedback::kJudgementTag);
    ASSERT_NE(judgement, nullptr);
    EXPECT_EQ(judgement->getName(), CLAnswerFeedback::kWrongName);
    advance(0.5f);
    EXPECT_EQ(board->getBoard()->getChildByTag(CLAnswerFeedback::kJudgementTag), nullptr);
    advance(0.5f);
    EXPECT_EQ(show(marksOn(board)), "----");
    EXPECT_EQ(sentOf(11).size(), 1u) << "the marks send nothing";

    // The new question is answered as usual.
    board->onAnswerMenuClicked(board->getAnswerItem(board->RightAnswerPlace()));
    ASSERT_EQ(sentOf(11).size(), 2u);
    EXPECT_EQ(sentOf(11)[1]["submit"].asInt(), 1);
    ASSERT_NE(board->getBoard()->getChildByTag(CLAnswerFeedback::kJudgementTag), nullptr);
    EXPECT_EQ(board->getBoard()->getChildByTag(CLAnswerFeedback::kJudgementTag)->getName(), CLAnswerFeedback::kRightName);
    EXPECT_EQ(show(marksOn(board)), show(CLAnswerFeedback::MarksFor(board->RightAnswerPlace(), board->RightAnswerPlace())));
}
