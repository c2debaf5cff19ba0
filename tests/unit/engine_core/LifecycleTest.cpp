/*
 * Checks the order in which nodes and scenes enter, leave and are cleaned up, and the frame on
 * which the director and the autorelease pool carry out what was asked. Two recording classes
 * write a label and an event into one journal, so the order across objects can be compared as a
 * single list. Scene changes and end() wait for the next frame, so a test asks, looks at the
 * unchanged state, and then calls step. The last tests count timer ticks to tell removal with
 * cleanup from removal without.
 */
#include "EngineFixture.h"

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine::test {
namespace {

// Writes every lifecycle call into a shared journal.
class Recorder : public Node {
public:
    // The new reference is handed to the autorelease pool, so the node outlasts the next frame
    // only if a parent or the test retains it.
    static Recorder* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* node = new Recorder();
        node->m_label = name;
        node->m_journal = journal;
        node->autorelease();
        return node;
    }
    // Written after the base call, which enters the children, so a child's line comes before its
    // parent's.
    void onEnter() override { Node::onEnter(); m_journal->push_back(m_label + ".enter"); }
    void onEnterTransitionDidFinish() override
    {
        Node::onEnterTransitionDidFinish();
        m_journal->push_back(m_label + ".entered");
    }
    // Written before the base call, so on the way out the parent's line comes first; cleanup()
    // does the same.
    void onExit() override { m_journal->push_back(m_label + ".exit"); Node::onExit(); }
    void cleanup() override { m_journal->push_back(m_label + ".cleanup"); Node::cleanup(); }

private:
    std::string m_label;
    std::vector<std::string>* m_journal = nullptr;
};

class RecordingScene : public Scene {
public:
    static RecordingScene* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* scene = new RecordingScene();
        // Scene::create() is bypassed here, so init() has to be called by hand.
        scene->init();
        scene->m_label = name;
        scene->m_journal = journal;
        scene->autorelease();
        return scene;
    }
    void onEnter() override { Scene::onEnter(); m_journal->push_back(m_label + ".enter"); }
    void onExit() override { m_journal->push_back(m_label + ".exit"); Scene::onExit(); }
    void cleanup() override { m_journal->push_back(m_label + ".cleanup"); Scene::cleanup(); }

private:
    std::string m_label;
    std::vector<std::string>* m_journal = nullptr;
};

// The journal outlives the scenes, which the director tears down after each test.
class Lifecycle : public EngineTest {
protected:
    std::vector<std::string> journal;
};

TEST_F(Lifecycle, AddingToARunningTreeEntersTheSubtree)
{
    Node* parent = Recorder::create("p", &journal);
    parent->addChild(Recorder::create("c", &journal));
    EXPECT_TRUE(journal.empty());
    scene()->addChild(parent);
    // The whole subtree enters before any node is told that the transition is finished.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.enter", "p.enter", "c.entered", "p.entered"}));
    EXPECT_TRUE(parent->isRunning());
    journal.clear();
    parent->removeFromParent();
    // Two full passes: everything leaves the stage first, and only then is anything cleaned up.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.exit", "c.exit", "p.cleanup", "c.cleanup"}));
    // No frame has run since create(), so the pool still holds the parent and it can be read after
    // its removal.
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(Lifecycle, SceneReplacementHappensOnTheNextFrame)
{
    auto* first = RecordingScene::create("A", &journal);
    director().replaceScene(first);
    EXPECT_NE(director().getRunningScene(), first);
    step(0);
    EXPECT_EQ(director().getRunningScene(), first);
    journal.clear();

    // Keeps the scene alive past its replacement, so that its reference count can be read below.
    first->retain();
    auto* second = RecordingScene::create("B", &journal);
    director().replaceScene(second);
    EXPECT_TRUE(journal.empty());
    step(0);
    // The old scene is fully torn down before the new one enters.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit", "A.cleanup", "B.enter"}));
    EXPECT_EQ(director().getRunningScene(), second);
    EXPECT_EQ(first->getReferenceCount(), 1u); // only the test's reference is left
    first->release();
}

TEST_F(Lifecycle, PushKeepsTheSceneAndPopCleansUp)
{
    auto* base = RecordingScene::create("A", &journal);
    director().replaceScene(base);
    step(0);
    auto* top = RecordingScene::create("B", &journal);
    journal.clear();
    director().pushScene(top);
    step(0);
    // There is no "A.cleanup" here: the covered scene leaves the stage but stays on the stack,
    // ready to enter again.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit", "B.enter"}));
    journal.clear();
    director().popScene();
    step(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.exit", "B.cleanup", "A.enter"}));
    EXPECT_EQ(director().getRunningScene(), base);
}

TEST_F(Lifecycle, EndTearsDownAtTheNextFrame)
{
    auto* only = RecordingScene::create("A", &journal);
    director().replaceScene(only);
    step(0);
    journal.clear();
    director().end();
    EXPECT_FALSE(director().isEnded());
    step(0);
    EXPECT_TRUE(director().isEnded());
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit", "A.cleanup"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
}

TEST_F(Lifecycle, AutoreleasePoolIsDrainedEveryFrame)
{
    Node* kept = Node::create();
    kept->retain();
    Node::create(); // nobody keeps this one
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(kept));
    step(0);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(Lifecycle, CleanupStopsActionsAndTimersOfTheWholeSubtree)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene()->addChild(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick", 0);
    child->scheduleUpdate();
    step(0.1f);
    EXPECT_EQ(ticks, 1);
    // The step above drained the pool, leaving the scene as the only owner; without this the
    // removal would destroy both nodes.
    parent->retain();
    parent->removeFromParent(); // with cleanup
    EXPECT_FALSE(child->isScheduled("tick"));
    scene()->addChild(parent);
    step(0.1f);
    // Adding the tree again does not bring back a timer that cleanup has dropped.
    EXPECT_EQ(ticks, 1);
    parent->release();
}

TEST_F(Lifecycle, RemovingWithoutCleanupKeepsTimersForLater)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0);
    node->retain();
    node->removeFromParentAndCleanup(false);
    step(0.1f);
    EXPECT_EQ(ticks, 0); // paused off the stage
    scene()->addChild(node);
    step(0.1f);
    // The timer was never scheduled again; entering the stage is enough to resume it.
    EXPECT_EQ(ticks, 1);
    node->release();
}

TEST_F(Lifecycle, ANodeMayRemoveItselfFromItsOwnTimer)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int calls = 0;
    // Removes the node while the scheduler is running its timer. The cleanup drops the timer, so
    // the second step must not call it. The pointer is captured by value.
    node->schedule([&, node](float) { ++calls; node->removeFromParent(); }, "bye", 0);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

} // namespace
} // namespace engine::test
