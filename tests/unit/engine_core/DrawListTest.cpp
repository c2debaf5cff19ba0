// The flattened drawing pass must draw exactly what the recursive visit() draws, frame after frame,
// while the tree is moved, hidden, reordered, grown and pruned between frames.
#include "EngineFixture.h"

#include "engine/DrawList.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "null/NullRenderer.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Every node draws a rectangle in a colour of its own, so a draw call names its node.
Color4B colorFor(int id)
{
    return Color4B(static_cast<uint8_t>(id & 0xff), static_cast<uint8_t>(id >> 8), 7, 255);
}

// Clips its subtree to its content, drawing it through the recursive visit.
class ClipNode : public LayerColor {
public:
    static ClipNode* create(int id)
    {
        auto* node = new ClipNode();
        node->initWithColor(colorFor(id), 50, 40);
        node->autorelease();
        return node;
    }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override
    {
        if (!isVisible())
            return;
        const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
        renderer.pushScissor(toWorld.apply(Rect(0, 0, getContentSize().width, getContentSize().height)));
        LayerColor::visit(renderer, parentToWorld);
        renderer.popScissor();
    }
};

class DerivedClipNode : public ClipNode {};

// Removes another node from the tree while it is being drawn.
class RemovingNode : public LayerColor {
public:
    static RemovingNode* create(int id)
    {
        auto* node = new RemovingNode();
        node->initWithColor(colorFor(id), 10, 10);
        node->autorelease();
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& toWorld) override
    {
        LayerColor::draw(renderer, toWorld);
        if (Node* victim = m_victim) {
            m_victim = nullptr;
            victim->removeFromParent();
        }
    }
    Node* m_victim = nullptr; // not owned
};

std::string describe(const std::deque<NullRenderer::Call>& calls)
{
    std::string text;
    for (const NullRenderer::Call& call : calls) {
        const AffineTransform& t = call.transform;
        char line[200];
        std::snprintf(line, sizeof line, "%d/%d %g %g %g %g %g %g%s\n", call.color.r, call.color.g, t.a, t.b, t.c,
                      t.d, t.tx, t.ty,
                      call.scissor ? (" clip " + std::to_string(call.scissor->origin.x) + "," +
                                      std::to_string(call.scissor->size.width)).c_str()
                                   : "");
        text += line;
    }
    return text;
}

class DrawListTest : public EngineTest {
protected:
    // The calls the recursive visit makes.
    std::string drawnByVisit(Node* root)
    {
        NullRenderer renderer(100000);
        renderer.beginFrame(RenderView());
        root->visit(renderer, AffineTransform::translation(3, 4));
        renderer.endFrame();
        return describe(renderer.getRecentCalls());
    }
    // The calls the list makes.
    std::string drawnByList(Node* root)
    {
        NullRenderer renderer(100000);
        renderer.beginFrame(RenderView());
        m_list.visit(root, renderer, AffineTransform::translation(3, 4));
        renderer.endFrame();
        return describe(renderer.getRecentCalls());
    }
    Node* make(int kind)
    {
        const int id = m_nextId++;
        Node* node = kind == 0 ? static_cast<Node*>(ClipNode::create(id))
                               : LayerColor::create(colorFor(id), 10, 10);
        m_nodes.push_back(node);
        return node;
    }

    DrawList m_list;
    std::vector<RefPtr<Node>> m_nodes; // every node made, kept alive so mutations may pick any
    int m_nextId = 1;
};

TEST_F(DrawListTest, DrawsChildrenBelowZeroThenTheParentThenTheRest)
{
    Node* parent = LayerColor::create(colorFor(1), 10, 10);
    scene()->addChild(parent);
    parent->addChild(LayerColor::create(colorFor(2), 10, 10), 1);
    parent->addChild(LayerColor::create(colorFor(3), 10, 10), -1);
    parent->addChild(LayerColor::create(colorFor(4), 10, 10), 0);
    parent->addChild(LayerColor::create(colorFor(5), 10, 10), -1);

    const std::string drawn = drawnByList(scene());
    std::string order;
    for (size_t at = 0; at < drawn.size(); at = drawn.find('\n', at) + 1)
        order += drawn.substr(at, drawn.find('/', at) - at) + " ";
    EXPECT_EQ(order, "3 5 1 4 2 ");
    EXPECT_EQ(drawn, drawnByVisit(scene()));

    parent->setVisible(false);
    EXPECT_EQ(drawnByList(scene()), "");
}

TEST_F(DrawListTest, MatchesTheRecursiveVisitWhileTheTreeChangesBetweenFrames)
{
    std::mt19937 random(20261223);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    const auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Node* root = scene();
    // Six plain nodes on the root and the rest below them and each other, so that most nodes have
    // siblings to be reordered among and lie outside the clipping nodes' subtrees.
    for (int i = 0; i < 60; ++i) {
        Node* parent = i < 6 ? root : m_nodes[pick(std::min<size_t>(m_nodes.size(), 12))].get();
        Node* node = make(i >= 6 && number(0, 9) == 0 ? 0 : 1);
        node->setPosition(float(number(-20, 20)), float(number(-20, 20)));
        parent->addChild(node, number(-2, 2));
    }
    ASSERT_EQ(drawnByList(root), drawnByVisit(root));

    for (int round = 0; round < 200; ++round) {
        Node* node = m_nodes[pick(m_nodes.size())].get();
        switch (number(0, 7)) {
        case 0: node->setPosition(float(number(-30, 30)), float(number(-30, 30))); break;
        case 1: node->setRotation(float(number(0, 359))); node->setScale(0.5f + float(number(0, 4)) / 2); break;
        case 2: node->setVisible(!node->isVisible()); break;
        case 3: node->setLocalZOrder(number(-3, 3)); break;
        case 4:
            if (node->getParent())
                node->getParent()->reorderChild(node, number(-3, 3));
            break;
        case 5: node->addChild(make(number(0, 5) == 0 ? 0 : 1), number(-2, 2)); break;
        case 6:
            if (node->getParent() && node != root)
                node->removeFromParent();
            break;
        case 7:
            // A subtree moves elsewhere, unless that would put it inside itself.
            if (node->getParent()) {
                Node* target = m_nodes[pick(m_nodes.size())].get();
                bool inside = false;
                for (Node* p = target; p && !inside; p = p->getParent())
                    inside = p == node;
                if (!inside && target->getParent()) {
                    node->removeFromParentAndCleanup(false);
                    target->addChild(node, number(-2, 2));
                }
            }
            break;
        }
        // The first frame after a change lists the tree again; the second draws from the list.
        const std::string expected = drawnByVisit(root);
        ASSERT_EQ(drawnByList(root), expected) << "after round " << round;
        ASSERT_EQ(drawnByList(root), expected) << "after round " << round;
    }
}

TEST_F(DrawListTest, KnowsWhichClassesDrawTheirOwnSubtree)
{
    struct Case {
        const char* name;
        RefPtr<Node> node;
        bool overrides;
    };
    const Case cases[] = {
        {"Node", Node::create(), false},
        {"LayerColor", LayerColor::create(Color4B(), 1, 1), false},
        {"Scene", Scene::create(), false},
        {"a clip node", ClipNode::create(1), true},
        {"a class derived from a clip node", RefPtr<Node>(new DerivedClipNode()), true},
        {"ScrollView", ScrollView::create(Size(10, 10)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawList::overridesVisit(c.node.get()), c.overrides) << c.name;
    cases[4].node->release(); // made without create()
}

TEST_F(DrawListTest, AChangeToTheTreeDuringDrawingIsSurvived)
{
    // Drawn from a list made earlier, the frame stops where the tree changed; drawn while the tree
    // is being listed, it goes on as the recursive visit would. The next frame is whole either way.
    for (const bool fromList : {true, false}) {
        SCOPED_TRACE(fromList ? "from the list" : "while listing");
        scene()->removeAllChildren();
        RemovingNode* remover = RemovingNode::create(1);
        Node* victim = LayerColor::create(colorFor(2), 10, 10);
        Node* after = LayerColor::create(colorFor(3), 10, 10);
        scene()->addChild(remover);
        scene()->addChild(victim);
        scene()->addChild(after);
        if (fromList)
            drawnByList(scene());
        remover->m_victim = victim;

        Log::startCapture();
        const std::string first = drawnByList(scene());
        const std::string log = Log::stopCapture();
        EXPECT_EQ(log.find("changed while it was drawn") != std::string::npos, fromList) << log;
        EXPECT_EQ(first.find("2/0"), std::string::npos);
        EXPECT_EQ(first.find("3/0") != std::string::npos, !fromList);

        const std::string second = drawnByList(scene());
        EXPECT_EQ(second, drawnByVisit(scene()));
        EXPECT_NE(second.find("3/0"), std::string::npos);
    }
}

TEST_F(DrawListTest, ANewRootDrawsItsOwnTreeEvenWhereTheOldOneLay)
{
    for (int id = 1; id <= 3; ++id) {
        RefPtr<Node> root = Node::create();
        root->addChild(LayerColor::create(colorFor(id), 10, 10));
        const std::string drawn = drawnByList(root.get());
        EXPECT_EQ(drawn.substr(0, drawn.find('/')), std::to_string(id));
    }
}

} // namespace
} // namespace engine::test
