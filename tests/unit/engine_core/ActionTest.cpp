/*
 * Runs engine actions on nodes in a scene, lets time pass, and checks what the nodes look like at
 * chosen moments. A test gives a node an action, moves time on with step (one frame) or advance (a
 * total time cut into frames), then reads the properties back. Tables of cases share one node, so
 * it is put back to a known state before each run. The easing curves and the spline points are
 * plain functions and are checked without the fixture. Bar and Flipbook are minimal nodes that
 * record what the progress and animation actions hand them.
 */
#include "EngineFixture.h"

#include "engine/ActionEase.h"
#include "engine/ActionProgress.h"
#include "engine/ActionSpline.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/FrameDisplay.h"
#include "engine/Log.h"
#include "engine/PercentageTarget.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Gives each test a fresh node at the default state, already in the scene. Being in the scene
// matters, because actions of a node off the stage wait until it enters.
class Actions : public EngineTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since scene() is used two lines below.
        EngineTest::SetUp();
        node = Node::create();
        scene()->addChild(node);
    }
    Node* node = nullptr;
};

// What a property looks like, for comparing mid-points and ends in one table.
struct Look {
    // The case tables fill this struct by position, so the field order is part of every row:
    // position, scale x, scale y, rotation, opacity, colour, visible. Reordering the fields would
    // silently change what the numbers mean.
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
    Color3B color;
    bool visible;
};

Look lookOf(const Node* n)
{
    return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->getOpacity(),
            n->getColor(), n->isVisible()};
}

// Uses EXPECT rather than ASSERT, so one run reports every property that differs. Opacity may be
// off by one, because half of a fade from 255 is 127.5 and either neighbour will do. Colours must
// match exactly, which pins the rounding: half of 255 to 0 has to be 128.
void expectLook(const Look& got, const Look& want)
{
    EXPECT_TRUE(near(got.position, want.position, 0.01f))
        << "position " << got.position.x << "," << got.position.y << " want " << want.position.x << ","
        << want.position.y;
    EXPECT_NEAR(got.scaleX, want.scaleX, 1e-3);
    EXPECT_NEAR(got.scaleY, want.scaleY, 1e-3);
    EXPECT_NEAR(got.rotation, want.rotation, 1e-3);
    EXPECT_NEAR(got.opacity, want.opacity, 1);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.visible, want.visible);
}

TEST_F(Actions, MidPointsAndEndStates)
{
    // Every node starts at (100, 100), scale 1, rotation 0, opacity 255, white, visible.
    struct Case {
        const char* name;
        // A factory rather than a ready action, so that each action is built only when its own
        // case runs.
        std::function<Action*()> make; // 1 s long
        // The look after 0.5 s; the next field is the look after 1 s.
        Look half;
        Look end;
    };
    const Color3B white = Color3B::WHITE;
    // Some rows worked out. RotateTo 270 from 0 turns by -90, the shorter way, and so ends at -90
    // and not at 270. TintBy at half time gives 255 - 50 = 205, 255 + 25 held at 255, and 255 -
    // 150 = 105; at the end blue would be -45 and is held at 0. BezierBy at half time is 3/8 of
    // each inner control point plus 1/8 of the last: (50, 75) from the start, which is (150, 175).
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(1, Vec2(50, -20)); },
         {{125, 90}, 1, 1, 0, 255, white, true}, {{150, 80}, 1, 1, 0, 255, white, true}},
        {"MoveTo", [] { return MoveTo::create(1, Vec2(0, 0)); },
         {{50, 50}, 1, 1, 0, 255, white, true}, {{0, 0}, 1, 1, 0, 255, white, true}},
        {"ScaleTo", [] { return ScaleTo::create(1, 3, 2); },
         {{100, 100}, 2, 1.5f, 0, 255, white, true}, {{100, 100}, 3, 2, 0, 255, white, true}},
        {"ScaleBy", [] { return ScaleBy::create(1, 0.5f); },
         {{100, 100}, 0.75f, 0.75f, 0, 255, white, true}, {{100, 100}, 0.5f, 0.5f, 0, 255, white, true}},
        {"RotateBy", [] { return RotateBy::create(1, 720); },
         {{100, 100}, 1, 1, 360, 255, white, true}, {{100, 100}, 1, 1, 720, 255, white, true}},
        {"RotateTo the short way", [] { return RotateTo::create(1, 270); },
         {{100, 100}, 1, 1, -45, 255, white, true}, {{100, 100}, 1, 1, -90, 255, white, true}},
        {"FadeOut", [] { return FadeOut::create(1); },
         {{100, 100}, 1, 1, 0, 128, white, true}, {{100, 100}, 1, 1, 0, 0, white, true}},
        {"FadeTo", [] { return FadeTo::create(1, 55); },
         {{100, 100}, 1, 1, 0, 155, white, true}, {{100, 100}, 1, 1, 0, 55, white, true}},
        {"TintTo", [] { return TintTo::create(1, 255, 0, 55); },
         {{100, 100}, 1, 1, 0, 255, Color3B(255, 128, 155), true},
         {{100, 100}, 1, 1, 0, 255, Color3B(255, 0, 55), true}},
        {"TintBy clamps", [] { return TintBy::create(1, -100, 50, -300); },
         {{100, 100}, 1, 1, 0, 255, Color3B(205, 255, 105), true},
         {{100, 100}, 1, 1, 0, 255, Color3B(155, 255, 0), true}},
        {"JumpBy: top of the single arc at half time", [] { return JumpBy::create(1, Vec2(100, 0), 40, 1); },
         {{150, 140}, 1, 1, 0, 255, white, true}, {{200, 100}, 1, 1, 0, 255, white, true}},
        {"JumpTo with two jumps is on the ground at half time",
         [] { return JumpTo::create(1, Vec2(0, 100), 40, 2); },
         {{50, 100}, 1, 1, 0, 255, white, true}, {{0, 100}, 1, 1, 0, 255, white, true}},
        {"BezierBy", [] { return BezierBy::create(1, BezierConfig{{0, 100}, {100, 100}, {100, 0}}); },
         {{150, 175}, 1, 1, 0, 255, white, true}, {{200, 100}, 1, 1, 0, 255, white, true}},
        {"BezierTo", [] { return BezierTo::create(1, BezierConfig{{100, 200}, {200, 200}, {200, 100}}); },
         {{150, 175}, 1, 1, 0, 255, white, true}, {{200, 100}, 1, 1, 0, 255, white, true}},
        {"Hide in a sequence", [] { return Sequence::create(DelayTime::create(0.25f), Hide::create()); },
         {{100, 100}, 1, 1, 0, 255, white, false}, {{100, 100}, 1, 1, 0, 255, white, false}},
        {"Blink restores visibility at the end", [] { return Blink::create(1, 2); },
         {{100, 100}, 1, 1, 0, 255, white, false}, {{100, 100}, 1, 1, 0, 255, white, true}},
        {"Spawn runs together", [] { return Spawn::create(MoveBy::create(1, Vec2(10, 0)), FadeOut::create(0.5f)); },
         {{105, 100}, 1, 1, 0, 0, white, true}, {{110, 100}, 1, 1, 0, 0, white, true}},
        {"Two MoveBy on one node add up", [] {
             // Both actions drive the position of the same node. Each must add its share to what
             // the other has done; if each wrote its own start plus its own offset, one axis would
             // stay at 100.
             return Spawn::create(MoveBy::create(1, Vec2(10, 0)), MoveBy::create(1, Vec2(0, 10)));
         },
         {{105, 105}, 1, 1, 0, 255, white, true}, {{110, 110}, 1, 1, 0, 255, white, true}},
        {"Speed doubles", [] { return Speed::create(MoveBy::create(2, Vec2(40, 0)), 2); },
         {{120, 100}, 1, 1, 0, 255, white, true}, {{140, 100}, 1, 1, 0, 255, white, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is shared by all rows, so whatever the last one left behind has to go. The Hide
        // row, for example, ends with the node invisible.
        node->stopAllActions();
        node->setPosition(100, 100);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        node->setColor(Color3B::WHITE);
        node->setVisible(true);
        node->runAction(c.make());
        advance(0.5f, 0.0625f); // exact binary steps: the half-way point is hit on the dot
        expectLook(lookOf(node), c.half);
        advance(0.5f, 0.0625f);
        expectLook(lookOf(node), c.end);
        // An action that is done must have left the node by the frame in which it ends. For the
        // Speed row this also shows that a 2 s move at double speed is over after 1 s.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

// Instant actions take no time of their own: the calls fire in the frame where the timed action
// before them ends, and the sequence stays exactly 1 s long.
TEST_F(Actions, SequenceRunsInOrderWithCallsAtTheirTime)
{
    std::string log;
    node->setPosition(0, 0);
    // The second call logs the x it finds, cut to a whole number. It reads 10 only if the move has
    // written its final position before the call runs; 9.99 would show up as 9.
    node->runAction(Sequence::create(CallFunc::create([&] { log += "start "; }), MoveBy::create(0.5f, Vec2(10, 0)),
                                     CallFuncN::create([&](Node* n) { log += "at " + std::to_string(int(n->getPositionX())) + " "; }),
                                     DelayTime::create(0.5f), CallFunc::create([&] { log += "end"; }), nullptr));
    // 1/64 is exact in binary, so 32 ticks add up to exactly 0.5 s and the frame in which a call
    // fires can be named.
    const float tick = 1.0f / 64;
    step(tick);
    EXPECT_EQ(log, "start ");
    // One tick has passed already, so these 31 bring the time to 32/64, the very end of the move.
    advance(31 * tick, tick);
    EXPECT_EQ(log, "start at 10 ");
    // Now at 63/64, one tick short of the end of the delay: nothing new may be logged yet.
    advance(31 * tick, tick);
    EXPECT_EQ(log, "start at 10 ");
    step(tick);
    EXPECT_EQ(log, "start at 10 end");
}

// A reversed sequence must reverse each part and also their order. The way out is move, scale,
// turn; the way back is turn, scale, move, each taking 0.5 s.
TEST_F(Actions, ReversedSequenceWalksBack)
{
    node->setPosition(0, 0);
    auto* there = Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), ScaleBy::create(0.5f, 2),
                                   RotateBy::create(0.5f, 90));
    // The reverse is asked for before the first action has run, so it can be built only from the
    // action's parameters, not from a start state noted while running.
    node->runAction(Sequence::create(there, there->reverse()));
    advance(1.5f, 0.05f);
    expectLook(lookOf(node), {{100, 0}, 2, 2, 90, 255, Color3B::WHITE, true});
    advance(0.5f, 0.05f); // the reverse turns back first
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
    // Still doubled at 2.0 s, because undoing the scale is the second leg of the way back. A
    // reverse that kept the forward order would have moved the node first.
    EXPECT_NEAR(node->getScaleX(), 2, 1e-3);
    advance(1.0f, 0.05f);
    expectLook(lookOf(node), {{0, 0}, 1, 1, 0, 255, Color3B::WHITE, true});
}

// Running an action and then its reverse must bring the node back to where it was. Actions with an
// absolute target return null from reverse, since they don't say where they began, and a Sequence
// or Spawn holding such an action returns null as well.
TEST_F(Actions, ReverseOfRelativeActions)
{
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        bool hasReverse;
    };
    const Case cases[] = {
        {"MoveBy", [] { return MoveBy::create(1, Vec2(30, 40)); }, true},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(30, 40), 10, 3); }, true},
        {"BezierBy", [] { return BezierBy::create(1, BezierConfig{{5, 50}, {25, 60}, {30, 40}}); }, true},
        {"CatmullRomBy", [] { return CatmullRomBy::create(1, {{0, 0}, {10, 30}, {30, 40}}); }, true},
        {"TintBy", [] { return TintBy::create(1, -40, -40, -40); }, true},
        {"Repeat of RotateBy", [] { return Repeat::create(RotateBy::create(0.5f, 45), 2); }, true},
        {"eased ScaleBy", [] { return EaseBackOut::create(ScaleBy::create(1, 3)); }, true},
        {"Spawn of ScaleBy and TintBy",
         [] { return Spawn::create(ScaleBy::create(1, 2), TintBy::create(0.5f, -40, -40, -40)); }, true},
        {"MoveTo has none", [] { return MoveTo::create(1, Vec2(5, 5)); }, false},
        {"a Sequence holding a MoveTo has none",
         [] { return Sequence::create(MoveBy::create(1, Vec2(3, 0)), MoveTo::create(1, Vec2(5, 5))); }, false},
        {"a Spawn holding a MoveTo has none",
         [] { return Spawn::create(RotateBy::create(1, 30), MoveTo::create(1, Vec2(5, 5))); }, false},
    };
    Log::setStderrEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        // The start is mostly away from the defaults, so a reverse that went to zero instead of
        // undoing its own change would be noticed. Grey 200 leaves room for the tint of -40: it
        // goes to 160 and back without reaching a limit, where part of the change would be lost.
        node->setPosition(7, 9);
        node->setScale(1);
        node->setRotation(10);
        node->setColor(Color3B(200, 200, 200));
        FiniteTimeAction* forward = c.make();
        FiniteTimeAction* back = forward->reverse();
        ASSERT_EQ(back != nullptr, c.hasReverse);
        // Rows without a reverse are finished here; the assertion above has already compared the
        // null with what the row expects.
        if (!back)
            continue;
        node->runAction(Sequence::create(forward, back));
        // The running time comes from the two actions themselves, so it still fits if a row with
        // another duration is added.
        advance(forward->getDuration() + back->getDuration(), 0.05f);
        expectLook(lookOf(node), {{7, 9}, 1, 1, 10, 255, Color3B(200, 200, 200), true});
    }
    Log::setStderrEnabled(true);
}

TEST_F(Actions, RepeatCountsAndRepeatForeverCarriesOver)
{
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    // Three rounds of 0.1 s need only 0.3 s. The rest of the second shows that no fourth round
    // starts.
    advance(1, 0.05f);
    EXPECT_EQ(calls, 3);

    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(MoveBy::create(0.3f, Vec2(10, 0))));
    // Rounds end at 0.3, 0.6 and 0.9 s, while frames fall at 0.25, 0.5, 0.75 and 1.0 s. With the
    // overshoot kept, 3.33 rounds give x = 33.3; if each round began afresh at the next frame, x
    // would be only 20.
    advance(1.0f, 0.25f); // the rounds end between frames; overshoots are kept
    EXPECT_NEAR(node->getPositionX(), 1.0f / 0.3f * 10, 0.01);
    // Only the endless move is left; the counted repeat above has ended and gone.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    int instant = 0;
    node->stopAllActions();
    // Four rounds that take no time must all run within a single frame, and not one per frame.
    node->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 4));
    step(0.01f);
    EXPECT_EQ(instant, 4);
}

TEST_F(Actions, TagsStopAndQueries)
{
    // The action is started later through this plain pointer, which is then used only to compare
    // with what the node returns while the action is still running.
    Action* a = MoveBy::create(1, Vec2(1, 0));
    a->setTag(5);
    Action* b = RotateBy::create(1, 1);
    b->setTag(6);
    node->runAction(a);
    node->runAction(b);
    EXPECT_EQ(node->getActionByTag(5), a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->stopActionByTag(99); // nothing
}

// Hundreds of targets, where half lose their actions at once and others gain new ones from inside
// a step: every survivor keeps its own actions, tags, pause state and timing afterwards.
TEST_F(Actions, ManyTargetsKeepTheirOwnActionsWhileOthersEndOrStart)
{
    // Half of these nodes lose their motion in the first frame, and 50 of them (every sixth) carry
    // two actions, so the store of running actions gets many gaps at once.
    constexpr int kCount = 300;
    std::vector<Node*> nodes;
    for (int i = 0; i < kCount; ++i) {
        Node* n = Node::create();
        scene()->addChild(n);
        nodes.push_back(n);
        // Odd nodes' motions end after the first frame; even ones take a second.
        Action* move = n->runAction(MoveBy::create(i % 2 ? 0.05f : 1.0f, Vec2(100, 0)));
        move->setTag(i);
        // A multiple of 6 is also even, so a spinning node always has a long motion too. Its tag
        // starts at 1000, which cannot clash with the motion tags 0 to 299.
        if (i % 6 == 0) { // a second action beside the first
            Action* spin = n->runAction(RotateBy::create(1, 90));
            spin->setTag(1000 + i);
        }
    }
    // Late arrivals, started by a step during the pass: they first move in the next frame.
    std::vector<Node*> late;
    for (int i = 0; i < 64; ++i) {
        late.push_back(Node::create());
        scene()->addChild(late.back());
    }
    // The call is itself a running action, so it adds 64 new targets while the pass over the
    // targets is still going on.
    node->runAction(CallFunc::create([&] {
        for (Node* n : late)
            n->runAction(MoveBy::create(1, Vec2(0, 10)));
    }));
    // After 0.1 s the odd nodes are at x = 100, the even ones at 10 and the spinners at 9 degrees.
    step(0.1f); // the odd nodes' motions and the call end; the late motions start
    for (Node* n : late)
        EXPECT_EQ(n->getPositionY(), 0);
    nodes[0]->stopActionByTag(0); // node 0 keeps only its spin: its first slot is emptied
    nodes[6]->pause();
    step(0.1f); // compaction has run; positions, tags and counts still belong to their own node
    for (int i = 0; i < kCount; ++i) {
        Node* n = nodes[static_cast<size_t>(i)];
        const bool moving = i % 2 == 0 && i != 0;
        const bool spinning = i % 6 == 0;
        // A paused action still counts as running, so node 6 has two. Node 0 has only its spin,
        // node 2 only its motion, and node 1 has none.
        ASSERT_EQ(n->getNumberOfRunningActions(), size_t(moving) + size_t(spinning)) << "node " << i;
        EXPECT_EQ(n->getActionByTag(i) != nullptr, moving) << "node " << i;
        EXPECT_EQ(n->getActionByTag(1000 + i) != nullptr, spinning) << "node " << i;
        const float x = i % 2 ? 100 : (i == 0 || i == 6 ? 10 : 20); // 0 stopped, 6 paused
        EXPECT_NEAR(n->getPositionX(), x, 0.01) << "node " << i;
    }
    // 90 degrees per second for 0.2 s. Losing its motion must not cost node 0 any of its spin.
    EXPECT_NEAR(nodes[0]->getRotation(), 18, 0.01);
    EXPECT_NEAR(nodes[12]->getRotation(), 18, 0.01);
    EXPECT_NEAR(nodes[6]->getRotation(), 9, 0.01); // paused after the first frame
    // The late nodes have had one frame of motion and not two: 0.1 s at 10 per second is 1.
    for (Node* n : late)
        EXPECT_NEAR(n->getPositionY(), 1, 0.01);
    // A finished target takes new actions as before.
    nodes[1]->runAction(MoveBy::create(0.1f, Vec2(-50, 0)));
    // Node 1 rested at 100 and now goes back by 50 in one frame, while node 2 reaches 30 after 0.3
    // s in total.
    step(0.1f);
    EXPECT_NEAR(nodes[1]->getPositionX(), 50, 0.01);
    EXPECT_NEAR(nodes[6]->getPositionX(), 10, 0.01); // still paused
    EXPECT_NEAR(nodes[2]->getPositionX(), 30, 0.01);
}

TEST_F(Actions, ActionsOfAPausedTargetWait)
{
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    advance(0.5f, 0.1f);
    node->pause();
    // A whole second goes by, longer than the rest of the move. None of it may count, so x stays
    // at 50 and the other half is still to come after resume.
    advance(1, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 50, 0.01);
    node->resume();
    advance(0.5f, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01);

    // A node off the stage holds its actions until it enters.
    RefPtr<Node> offstage = Node::create(); // kept past the frame's pool drain
    offstage->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
    // Longer than the 0.2 s move, which would be over by now if time ran for a node off the stage.
    advance(0.5f, 0.1f);
    EXPECT_EQ(offstage->getPositionX(), 0);
    scene()->addChild(offstage.get());
    advance(0.2f, 0.1f);
    EXPECT_NEAR(offstage->getPositionX(), 10, 0.01);
}

TEST_F(Actions, ANodeRemovedByItsOwnActionIsFreedSafely)
{
    // Not touched through this pointer after the removal, as the node may be gone by then. The
    // test looks only at the scene and at a local flag.
    Node* doomed = Node::create();
    scene()->addChild(doomed);
    bool after = false;
    doomed->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                       CallFunc::create([&] { after = true; })));
    advance(0.3f, 0.05f);
    EXPECT_EQ(scene()->getChildrenCount(), 1u); // only the fixture's node is left
    EXPECT_FALSE(after); // the cleanup of the removal ended the sequence
}

TEST_F(Actions, OrbitFlipNarrowsThroughCosine)
{
    node->setScale(2);
    // Takes the duration, the start angle and the angle to turn by. The turn scale is the cosine
    // of the current angle: 45 degrees at half time gives 0.707, and 90 degrees at the end gives
    // 0.
    node->runAction(OrbitFlip::create(0.125f, 0, 90));
    step(0.0625f);
    EXPECT_NEAR(node->getTurnScaleX(), std::cos(M_PI / 4), 1e-4);
    step(0.0625f);
    EXPECT_NEAR(node->getTurnScaleX(), 0, 1e-6);
    EXPECT_EQ(node->getScaleX(), 2); // the scale itself is untouched

    // The back side: 270 -> 360 while growing from 0 to 1.
    Node* back = Node::create();
    scene()->addChild(back);
    back->setScale(0);
    // The flip writes the turn scale and the other action writes the plain scale, so the two can
    // run together without overwriting each other.
    back->runAction(Spawn::create(OrbitFlip::create(0.125f, 270, 90), ScaleTo::create(0.6f, 1)));
    step(0.125f);
    EXPECT_NEAR(back->getTurnScaleX(), 1, 1e-6);
    // Brings the time to 0.625 s, just past the 0.6 s of growing.
    advance(0.5f, 0.025f);
    EXPECT_NEAR(back->getScaleX(), 1, 1e-4);
}

TEST(Easing, CurvesAtSamplePoints)
{
    struct Case {
        EaseCurve curve;
        float t;
        float expected;
    };
    const double pi = M_PI;
    // The ends are listed because the bare formula misses them: 2^(10(t - 1)) is about 0.001 at t
    // = 0, far beyond the tolerance, yet 0 is expected. BounceOut is made of parabolas: 0.2 lies
    // in the first and gives 0.3025, 0.5 in the second and gives about 0.766. BounceIn at 0.8 is 1
    // minus BounceOut at 0.2. BackIn at 0.5 is about -0.088, so results may leave the range 0 to
    // 1.
    const Case cases[] = {
        {EaseCurve::ExponentialIn, 0, 0},
        {EaseCurve::ExponentialIn, 0.5f, std::pow(2.0f, -5.0f)},
        {EaseCurve::ExponentialIn, 1, 1},
        {EaseCurve::ExponentialOut, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {EaseCurve::ExponentialOut, 1, 1},
        {EaseCurve::ExponentialInOut, 0.25f, std::pow(2.0f, -5.0f) / 2},
        {EaseCurve::ExponentialInOut, 0.5f, 0.5f},
        {EaseCurve::ExponentialInOut, 0.75f, 1 - std::pow(2.0f, -5.0f) / 2},
        {EaseCurve::SineIn, 0.5f, float(1 - std::cos(pi / 4))},
        {EaseCurve::SineOut, 0.5f, float(std::sin(pi / 4))},
        {EaseCurve::SineInOut, 0.25f, float((1 - std::cos(pi / 4)) / 2)},
        {EaseCurve::SineInOut, 1, 1},
        {EaseCurve::ElasticIn, 0, 0},
        {EaseCurve::ElasticIn, 1, 1},
        // -2^(-5) * sin((-0.5 - 0.075) * 2 pi / 0.3)
        {EaseCurve::ElasticIn, 0.5f, float(-std::pow(2.0, -5.0) * std::sin((-0.5 - 0.075) * 2 * pi / 0.3))},
        {EaseCurve::ElasticOut, 0.5f, float(std::pow(2.0, -5.0) * std::sin((0.5 - 0.075) * 2 * pi / 0.3) + 1)},
        {EaseCurve::BounceOut, 0.2f, 7.5625f * 0.04f},
        {EaseCurve::BounceOut, 0.5f, 7.5625f * float(std::pow(0.5 - 1.5 / 2.75, 2)) + 0.75f},
        {EaseCurve::BounceOut, 1, 1},
        {EaseCurve::BounceIn, 0.8f, 1 - 7.5625f * 0.04f},
        {EaseCurve::BackIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {EaseCurve::BackIn, 1, 1},
        {EaseCurve::BackOut, 0.5f, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1},
        {EaseCurve::In, 0.5f, 0.25f},
        {EaseCurve::Out, 0.5f, 0.75f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(easeValue(c.curve, c.t), c.expected, 1e-5) << "curve " << int(c.curve) << " at " << c.t;
    // The optional third argument is the elastic period. The phase shift is a quarter of it,
    // 0.1125 here against 0.075 for the default of 0.3.
    EXPECT_NEAR(easeValue(EaseCurve::ElasticIn, 0.5f, 0.45f),
                -std::pow(2.0, -5.0) * std::sin((-0.5 - 0.1125) * 2 * pi / 0.45), 1e-5);
}

TEST_F(Actions, EasedMoveFollowsItsCurve)
{
    node->setPosition(0, 0);
    node->runAction(EaseExponentialOut::create(MoveBy::create(1, Vec2(100, 0))));
    step(0.5f);
    // 1 - 2^-5 is 0.96875, so x is 96.875 after half the time. Taking the value from easeValue
    // ties the action to the curve tested above.
    EXPECT_NEAR(node->getPositionX(), 100 * easeValue(EaseCurve::ExponentialOut, 0.5f), 1e-3);
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
}

TEST(Spline, CatmullRomPassesThroughItsPoints)
{
    const std::vector<Vec2> points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (size_t i = 0; i < points.size(); ++i) {
        // Points are spread evenly over t, whatever the distance between them: four points make
        // three segments and sit at 0, 1/3, 2/3 and 1.
        const float t = float(i) / float(points.size() - 1);
        EXPECT_TRUE(near(cardinalSplinePoint(points, 0, t), points[i])) << i;
    }
    // With tension 1 the curve is the straight segment.
    EXPECT_TRUE(near(cardinalSplinePoint(points, 1, 1.0f / 6), Vec2(50, 0)));
    // Catmull-Rom bulges: the middle of the second segment lies right of x = 100.
    EXPECT_GT(cardinalSplinePoint(points, 0, 0.5f).x, 100);
    // A single point has no segment to interpolate, so the curve stays on that point for any t.
    EXPECT_TRUE(near(cardinalSplinePoint({{3, 4}}, 0, 0.7f), Vec2(3, 4)));
}

TEST_F(Actions, CatmullRomByIsRelativeToTheStart)
{
    node->setPosition(10, 10);
    node->runAction(CatmullRomBy::create(1, {{0, 0}, {50, 100}, {100, 0}}));
    // Half time is the middle of the three points: (50, 100) added to the start (10, 10).
    advance(0.5f, 0.05f);
    EXPECT_TRUE(near(node->getPosition(), Vec2(60, 110), 0.01f));
    advance(0.5f, 0.05f);
    EXPECT_TRUE(near(node->getPosition(), Vec2(110, 10), 0.01f));
}

// The smallest node a progress action can drive: it stores the percentage as given, without any
// limit.
class Bar : public Node, public PercentageTarget {
public:
    static Bar* create() { auto* b = new Bar(); b->autorelease(); return b; }
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }
    // Not zero, so that ProgressTo has to read the current value: half way from 20 to 100 is 60,
    // while a start at 0 would give 50.
    float percentage = 20;
};

TEST_F(Actions, ProgressActionsDriveThePercentage)
{
    Bar* bar = Bar::create();
    scene()->addChild(bar);
    bar->runAction(ProgressTo::create(1, 100));
    step(0.5f);
    EXPECT_NEAR(bar->percentage, 60, 1e-3);
    step(0.5f);
    EXPECT_NEAR(bar->percentage, 100, 1e-3);
    // Brings its own start value, so a quarter of the way from 100 to 0 is 75.
    bar->runAction(ProgressFromTo::create(1, 100, 0));
    step(0.25f);
    EXPECT_NEAR(bar->percentage, 75, 1e-3);
}

// Remembers the frame it was last told to show, and reports that same frame as the current one
// when the animation asks.
class Flipbook : public Node, public FrameDisplay {
public:
    static Flipbook* create() { auto* f = new Flipbook(); f->autorelease(); return f; }
    void displayAnimationFrame(SpriteFrame* frame) override { shown = frame; ++changes; }
    SpriteFrame* currentAnimationFrame() const override { return shown; }
    SpriteFrame* shown = nullptr;
    int changes = 0;
};

TEST_F(Actions, AnimateShowsFramesForTheirDelaysAndRestores)
{
    Texture2D* texture = Texture2D::create(2, 2, std::vector<uint8_t>(16, 255));
    ASSERT_NE(texture, nullptr);
    // Covers the same part of the texture as the next frame but is an object of its own. The
    // checks compare pointers, so the two can be told apart.
    SpriteFrame* original = SpriteFrame::create(texture, Rect(0, 0, 1, 1));
    SpriteFrame* a = SpriteFrame::create(texture, Rect(0, 0, 1, 1));
    SpriteFrame* b = SpriteFrame::create(texture, Rect(1, 0, 1, 1));
    Animation* animation = Animation::create();
    animation->addSpriteFrame(a, 1);
    animation->addSpriteFrame(b, 3); // b stays three times as long
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);

    Flipbook* book = Flipbook::create();
    // Must be set before the action runs, since this is the frame to be restored at the end.
    book->shown = original;
    scene()->addChild(book);
    book->runAction(Animate::create(animation));
    // One loop lasts 0.1 + 0.3 = 0.4 s. The steps reach 0.05 (a), 0.15 and 0.35 (b), 0.45 (a
    // again, second loop), 0.55 (b) and 0.85 s, which is past the two loops, so the original is
    // back.
    const struct { float dt; SpriteFrame* expected; } steps[] = {
        {0.05f, a}, {0.1f, b}, {0.2f, b}, {0.1f, a}, {0.1f, b}, {0.3f, original},
    };
    for (const auto& s : steps) {
        step(s.dt);
        EXPECT_EQ(book->shown, s.expected) << "after " << director().getTotalFrames();
    }
    EXPECT_EQ(book->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace engine::test
