/*
 * Builds small trees of nodes and checks how they order, own, place, colour and draw their
 * children. Most tests read the result back through getters. The drawing tests read the calls a
 * NullRenderer recorded, either after the fixture stepped its scene or after visiting a node
 * directly with a renderer of their own. Tags and red channels serve as identities, so an order
 * can be compared as a string or a list of numbers.
 */
#include "EngineFixture.h"

#include "engine/Assert.h"
#include "engine/Layer.h"
#include "engine/Node.h"

#include <cmath>
#include <string>
#include <vector>
#include <functional>

namespace engine::test {
namespace {

using NodeTree = EngineTest;

// Joins the tags in the order getChildren gives them. A space follows each tag, so expected
// strings end in one and a childless parent gives an empty string. The tests call it straight
// after adding or reordering, with no explicit sort, so getChildren itself has to show the sorted
// order.
std::string tagsOf(const Node* parent)
{
    std::string out;
    for (const Node* child : parent->getChildren())
        out += std::to_string(child->getTag()) + " ";
    return out;
}

TEST_F(NodeTree, ChildrenOrderByZThenInsertion)
{
    struct Case {
        std::vector<int> zOrders; // child i gets tag i
        std::string expected;
    };
    // In the third case tags 1 and 3 have z -1, tag 4 has z 0, and tags 0 and 2 have z 1. Each
    // group keeps its insertion order, which gives 1 3 4 0 2.
    const Case cases[] = {
        {{0, 0, 0}, "0 1 2 "},
        {{2, 1, 0}, "2 1 0 "},
        {{1, -1, 1, -1, 0}, "1 3 4 0 2 "},
        {{5, 5, -5, 5}, "2 0 1 3 "},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        for (size_t i = 0; i < c.zOrders.size(); ++i)
            parent->addChild(Node::create(), c.zOrders[i], static_cast<int>(i));
        EXPECT_EQ(tagsOf(parent), c.expected);
    }
}

TEST_F(NodeTree, ReorderMovesAChildBehindItsEqualsAndStaysStable)
{
    Node* parent = Node::create();
    for (int i = 0; i < 4; ++i)
        parent->addChild(Node::create(), 0, i);
    parent->getChildByTag(1)->setLocalZOrder(0); // re-set to the same z: now last among z 0
    EXPECT_EQ(tagsOf(parent), "0 2 3 1 ");
    // Tag 3 moves to the front of 0 2 3 1, and the three left at z 0 must keep their order 0 2 1.
    parent->getChildByTag(3)->setLocalZOrder(-1);
    EXPECT_EQ(tagsOf(parent), "3 0 2 1 ");
}

TEST_F(NodeTree, LookupAndRemovalByTagAndName)
{
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, std::string("bee"));
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByName("bee"), b);
    // A miss is an ordinary result: both lookups answer null, which callers have to check for.
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("wasp"), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeChildByName("bee");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->removeChildByTag(12345); // nothing there: nothing happens
}

TEST_F(NodeTree, ParentRetainsChildrenAndReleasesThemOnRemoval)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    // Without this reference the removal below could destroy the child before its count is read.
    // The base is taken after the retain, so the test does not depend on the count a new node
    // starts with.
    child->retain(); // the test's own reference
    const unsigned base = child->getReferenceCount();
    parent->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), base + 1);
    EXPECT_EQ(child->getParent(), parent);
    child->removeFromParent();
    EXPECT_EQ(child->getReferenceCount(), base);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTree, AddingAChildThatHasAParentIsRefused)
{
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // A programming error: a debug build stops on it, a release one refuses it.
    if (kAssertsAbort) {
        // The threadsafe style runs the test afresh in a child process, so the tree above is built
        // again there before the call that aborts.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(second->addChild(child), "already has a parent");
        // The checks below need the refused call to return, which it does not do in an aborting
        // build.
        return;
    }
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(NodeTree, OpacityAndColourCascade)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    // The integer arithmetic runs left to right: 128 * 255 / 255 is 128, and 128 * 128 / 255 is
    // 64. The grandchild's own 255 then leaves it at 64 too.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 255 / 255 * 128 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), child->getDisplayedOpacity());
    // Cascading changes what is displayed; the value set on the node itself stays.
    EXPECT_EQ(grandchild->getOpacity(), 255);

    parent->setColor(Color3B(255, 128, 0));
    grandchild->setColor(Color3B(128, 255, 255));
    // Colours multiply channel by channel: 255 * 128 / 255 is 128, 128 * 255 / 255 is 128, and 0
    // stays 0.
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(128, 128, 0));

    // A late child picks up what its new parent displays.
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), child->getDisplayedOpacity());
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 128, 0));

    // Without cascading the child shows its own values.
    child->setCascadeOpacityEnabled(false);
    // The switch on the child cuts what it hands down. The grandchild returns from 64 to its own
    // 255 at once, without a new setOpacity call.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
}

TEST_F(NodeTree, TransformsAndWorldConversion)
{
    // Each row gives a node's placement and one point, seen both from inside the node and from its
    // parent.
    struct Case {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        Size size;
        float scaleX, scaleY, rotation;
        Vec2 local;      // a point in the node
        Vec2 expected;   // where it lands in the parent
    };
    // The position says where the anchor lands, and scale and rotation work around that anchor. In
    // "scale about anchor" the anchor is at (50, 50) in the node and lands on (0, 0); the point
    // (100, 100) is (50, 50) away from it, which scales by 2 and 3 to (100, 150). In "anchor
    // corner" the origin is (-50, -25) from the anchor, so it lands on (10 - 50, 20 - 25) = (-40,
    // -5).
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {0, 0}, {10, 20}},
        {"anchor centre", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 25}, {10, 20}},
        {"anchor corner", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {0, 0}, {-40, -5}},
        {"scale about anchor", {0, 0}, {0.5f, 0.5f}, {100, 100}, 2, 3, 0, {100, 100}, {100, 150}},
        // Positive rotation is clockwise: the +x axis turns towards -y.
        {"clockwise 90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"clockwise 90 of +y", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {0, 1}, {1, 0}},
        {"rotate about anchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180, {10, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        // The comparison has to be approximate, since the sines and cosines of 90 and 180 degrees
        // are not exact in floating point.
        EXPECT_TRUE(near(node->getNodeToParentTransform().apply(c.local), c.expected));
        // The way back must undo the way out. The node has no parent, so world space and parent
        // space are the same here.
        EXPECT_TRUE(near(node->convertToNodeSpace(c.expected), c.local));
    }
}

TEST_F(NodeTree, WorldConversionThroughParents)
{
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setPosition(10, 10);
    outer->addChild(inner);
    // The point goes up one parent at a time: (1, 1) plus the inner position is (11, 11), the
    // outer scale makes it (22, 22), and the outer position, itself unscaled, brings it to (122,
    // 222).
    EXPECT_TRUE(near(inner->convertToWorldSpace(Vec2(1, 1)), Vec2(122, 222)));
    EXPECT_TRUE(near(inner->convertToNodeSpace(Vec2(122, 222)), Vec2(1, 1)));
    inner->setContentSize(Size(4, 4));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The AR variants measure from the anchor instead of the lower left corner. The anchor sits at
    // the inner position (10, 10), which is (120, 220) in the world whatever the content size.
    EXPECT_TRUE(near(inner->convertToNodeSpaceAR(Vec2(120, 220)), Vec2(0, 0)));
    EXPECT_TRUE(near(inner->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 220)));
}

TEST_F(NodeTree, BoundingBoxInParentSpace)
{
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    // Half the size lies on either side of the anchor: 100 - 20 is 80 and 100 - 10 is 90. At scale
    // 2 the halves are 40 and 20, hence 60 and 80 below.
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 90, 40, 20));
    node->setScale(2);
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 80, 80, 40));
    node->setScale(1);
    node->setRotation(90);
    // A quarter turn swaps width and height, while the middle stays put because the node turns
    // about its centre. Rounding in the rotation calls for a tolerance.
    const Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 20, 1e-3);
    EXPECT_NEAR(turned.size.height, 40, 1e-3);
    EXPECT_NEAR(turned.getMidX(), 100, 1e-3);
}

TEST_F(NodeTree, LayersAndScenesArePlacedByTheirLowerLeftCorner)
{
    Layer* layer = Layer::create();
    layer->setContentSize(Size(200, 100));
    layer->setPosition(10, 10);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 10, 200, 100));
    layer->ignoreAnchorPointForPosition(false); // the default anchor is the centre
    // With the anchor back in force, the centre lies on (10, 10), so the corner moves to 10 - 100
    // = -90 and 10 - 50 = -40.
    EXPECT_EQ(layer->getBoundingBox(), Rect(-90, -40, 200, 100));
    EXPECT_EQ(scene()->getContentSize(), director().getWinSize());
}

TEST_F(NodeTree, TurnScaleNarrowsWithoutTouchingTheScale)
{
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    node->setScale(2);
    node->setTurnScaleX(0.5f);
    EXPECT_EQ(node->getScaleX(), 2);
    // The turn scale multiplies the horizontal scale alone: the width is 10 * 2 * 0.5 = 10 and the
    // height 10 * 2 = 20, while getScaleX still answers 2.
    EXPECT_EQ(node->getBoundingBox().size, Size(10, 20));
}

} // namespace
} // namespace engine::test

#include "engine/LayerGradient.h"
#include "null/NullRenderer.h"

namespace engine::test {
namespace {

TEST_F(NodeTree, ColourLayersDrawWithTheirDisplayedColourAndOpacity)
{
    LayerColor* solid = LayerColor::create(Color4B(200, 100, 50, 128), 40, 20);
    solid->setPosition(10, 10);
    Node* parent = Node::create();
    parent->setOpacity(128);
    // The parent's opacity was set before the layer joined, so the layer has to take it over on
    // being added.
    parent->addChild(solid);
    scene()->addChild(parent);
    LayerGradient* gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0));
    gradient->setContentSize(Size(10, 100));
    EXPECT_EQ(gradient->colorAt(Vec2(0, 100)), Color4B(255, 0, 0, 255)); // the start colour on top
    EXPECT_EQ(gradient->colorAt(Vec2(5, 0)), Color4B(0, 0, 255, 0));
    // Halfway down, red, blue and alpha are all 127.5, which has to round up to 128 and not be cut
    // to 127.
    EXPECT_EQ(gradient->colorAt(Vec2(5, 50)), Color4B(128, 0, 128, 128));
    scene()->addChild(gradient);
    step(0);
    auto* renderer = dynamic_cast<NullRenderer*>(&director().getRenderer());
    // The cast gives null for another kind of renderer. This check and the one on the size stop
    // the test before a bad pointer or index is used.
    ASSERT_NE(renderer, nullptr);
    const auto& calls = renderer->getRecentCalls();
    // The plain parent node draws nothing itself, so the solid layer is call 0 and the gradient,
    // added later, is call 1.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, NullRenderer::CallKind::SolidRect);
    // The rectangle is in the layer's own space; its position (10, 10) shows up in the transform
    // checked below.
    EXPECT_EQ(calls[0].rect, Rect(0, 0, 40, 20));
    EXPECT_EQ(calls[0].color, Color4B(200, 100, 50, 128 * 128 / 255));
    EXPECT_TRUE(near(calls[0].transform.apply(Vec2(0, 0)), Vec2(10, 10)));
    EXPECT_EQ(calls[1].kind, NullRenderer::CallKind::Triangles);
    EXPECT_EQ(calls[1].vertexCount, 6u);
}

TEST_F(NodeTree, DrawingOrderFollowsZAndSkipsHiddenSubtrees)
{
    Node* parent = LayerColor::create(Color4B(0, 0, 0, 255), 1, 1);
    for (int z : {1, -1, 0}) {
        // Red encodes the node: z + 10 for a child and z + 20 for its child. The offsets keep z -1
        // from wrapping round in the unsigned byte, giving 9 and 19.
        LayerColor* child = LayerColor::create(Color4B(uint8_t(z + 10), 0, 0, 255), 1, 1);
        parent->addChild(child, z);
        child->addChild(LayerColor::create(Color4B(uint8_t(z + 20), 0, 0, 255), 1, 1));
    }
    // The index counts in sorted order: the z 1 child was added first but stands last. Its 11 and
    // its child's 21 must be missing from the result.
    parent->getChildren()[2]->setVisible(false); // the z 1 child and its own child
    scene()->addChild(parent);
    step(0);
    auto* renderer = dynamic_cast<NullRenderer*>(&director().getRenderer());
    ASSERT_NE(renderer, nullptr);
    std::vector<int> reds;
    for (const auto& call : renderer->getRecentCalls())
        reds.push_back(call.color.r);
    // z < 0 child and its child, then the parent itself, then the z 0 child and its child.
    EXPECT_EQ(reds, (std::vector<int>{9, 19, 0, 10, 20}));
}

// Where a node draws among its children follows their z-orders however they got them: given when
// added, set before adding, changed afterwards, or changed back.
TEST_F(NodeTree, ANodeDrawsAfterItsNegativeChildrenHoweverTheirOrderWasSet)
{
    struct Case {
        const char* name;
        std::function<void(Node* parent, Node* a, Node* b)> arrange; // a is added first, then b
        std::vector<int> reds; // the parent is 0, a is 1, b is 2
    };
    const std::vector<Case> cases = {
        {"both positive", [](Node* p, Node* a, Node* b) { p->addChild(a, 1); p->addChild(b, 2); }, {0, 1, 2}},
        {"negative when added", [](Node* p, Node* a, Node* b) { p->addChild(a, 1); p->addChild(b, -1); }, {2, 0, 1}},
        {"all negative, in order", [](Node* p, Node* a, Node* b) { p->addChild(a, -2); p->addChild(b, -1); }, {1, 2, 0}},
        {"negative before adding",
         [](Node* p, Node* a, Node* b) {
             // There is no parent yet to sort anything, and the addChild without a z-order below
             // must keep the -3 rather than put it back to 0.
             b->setLocalZOrder(-3);
             p->addChild(a);
             p->addChild(b);
         },
         {2, 0, 1}},
        {"made negative later",
         [](Node* p, Node* a, Node* b) {
             p->addChild(a, 1);
             p->addChild(b, 2);
             // Settles the order before it changes, so the drawing must not rely on the order or
             // signs found by this earlier sort.
             p->sortAllChildren();
             a->setLocalZOrder(-1);
         },
         {1, 0, 2}},
        {"made positive again",
         [](Node* p, Node* a, Node* b) {
             p->addChild(a, -1);
             p->addChild(b, -2);
             p->sortAllChildren();
             a->setLocalZOrder(1);
             // Both now count as not negative, so the parent draws first, then b at z 0, then a at
             // z 1.
             b->setLocalZOrder(0);
         },
         {0, 2, 1}},
        {"negative child removed",
         [](Node* p, Node* a, Node* b) {
             p->addChild(a, 1);
             p->addChild(b, -1);
             p->sortAllChildren();
             b->removeFromParent();
         },
         {0, 1}},
    };
    for (const Case& c : cases) {
        // A fresh renderer for each case keeps calls from mixing, and its room for 16 is more than
        // the three a case can draw.
        NullRenderer renderer(16);
        // The RefPtrs own the nodes for the whole case, so b outlives its removal from the parent
        // in the last one.
        RefPtr<Node> parent = LayerColor::create(Color4B(0, 0, 0, 255), 1, 1);
        RefPtr<Node> a = LayerColor::create(Color4B(1, 0, 0, 255), 1, 1);
        RefPtr<Node> b = LayerColor::create(Color4B(2, 0, 0, 255), 1, 1);
        c.arrange(parent.get(), a.get(), b.get());
        parent->visit(renderer, AffineTransform::IDENTITY);
        std::vector<int> reds;
        for (const auto& call : renderer.getRecentCalls())
            reds.push_back(call.color.r);
        EXPECT_EQ(reds, c.reds) << c.name;
    }
}

} // namespace
} // namespace engine::test
