// The clipping container: the scissor it sets for itself and its children, nesting, restoring.
#include "WidgetFixture.h"

#include "Common/CClipRectLayer.h"

#include "engine/LayerColor.h"
#include "null/NullRenderer.h"

namespace {

// Most tests visit a small tree with a NullRenderer, which records each draw call together with
// the scissor in force, and then compare those records. Nothing needs to reach a screen.
class CClipRectLayerTest : public widgettest::WidgetTest {};

// An empty rectangle stands for both "nothing drawn" and "drawn without a scissor", so a caller
// that must tell them apart checks the recorded calls first.
engine::Rect lastScissor(const engine::NullRenderer& renderer)
{
    const auto& calls = renderer.getRecentCalls();
    return calls.empty() || !calls.back().scissor ? engine::Rect() : *calls.back().scissor;
}

TEST_F(CClipRectLayerTest, ChildrenDrawInsideTheRectangle)
{
    CClipRectLayer* clip = CClipRectLayer::create(200, 100);
    ASSERT_NE(clip, nullptr);
    clip->setPosition(50, 60);
    // The fill is larger than the 200 x 100 clip on both sides, so the expected rectangle can come
    // only from the clip layer.
    engine::LayerColor* fill = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 400, 400);
    clip->addChild(fill);

    engine::NullRenderer renderer;
    clip->visit(renderer, engine::AffineTransform::IDENTITY);
    ASSERT_FALSE(renderer.getRecentCalls().empty());
    EXPECT_EQ(lastScissor(renderer), engine::Rect(50, 60, 200, 100));
    EXPECT_FALSE(renderer.isScissorEnabled());
}

TEST_F(CClipRectLayerTest, NestedClipsIntersectAndTheOuterComesBack)
{
    CClipRectLayer* outer = CClipRectLayer::create(100, 100);
    CClipRectLayer* inner = CClipRectLayer::create(100, 100);
    engine::LayerColor* innerFill = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 10, 10);
    engine::LayerColor* outerFill = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 10, 10);
    ASSERT_TRUE(outer && inner && innerFill && outerFill);
    inner->setPosition(50, 50);
    inner->addChild(innerFill);
    // The order values make the inner clip draw first and the outer fill after it. The second
    // recorded call therefore shows whether the outer scissor came back once the inner clip was
    // done.
    outer->addChild(inner, 0);
    outer->addChild(outerFill, 1);

    engine::NullRenderer renderer;
    outer->visit(renderer, engine::AffineTransform::IDENTITY);
    // Only the opaque fills; the clip layers draw their own transparent rectangles too.
    std::vector<engine::NullRenderer::Call> calls;
    for (const auto& call : renderer.getRecentCalls())
        if (call.color.a == 255)
            calls.push_back(call);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_TRUE(calls[0].scissor && calls[1].scissor);
    // The inner clip spans 50 to 150 on each axis and the outer one ends at 100, which leaves 50 x
    // 50 starting at (50, 50).
    EXPECT_EQ(*calls[0].scissor, engine::Rect(50, 50, 50, 50));
    EXPECT_EQ(*calls[1].scissor, engine::Rect(0, 0, 100, 100));
    EXPECT_FALSE(renderer.isScissorEnabled());
}

TEST_F(CClipRectLayerTest, ScaledParentScalesTheRectangle)
{
    engine::Node* holder = engine::Node::create();
    holder->setScale(2);
    CClipRectLayer* clip = CClipRectLayer::create(30, 40);
    clip->setPosition(10, 10);
    holder->addChild(clip);
    // The caller passes the parent's transform and the clip adds its own position: 10 x 2 = 20 for
    // the origin, 30 x 2 = 60 and 40 x 2 = 80 for the size.
    EXPECT_EQ(clip->clipRectInWorld(holder->getNodeToWorldTransform()), engine::Rect(20, 20, 60, 80));
}

TEST_F(CClipRectLayerTest, InvisibleDrawsNothing)
{
    CClipRectLayer* clip = CClipRectLayer::create(10, 10);
    clip->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 5, 5));
    clip->setVisible(false);
    engine::NullRenderer renderer;
    clip->visit(renderer, engine::AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.getRecentCalls().empty());
    // A hidden clip must not touch the scissor either, not even to set and restore it.
    EXPECT_EQ(renderer.getTotals().scissorChanges, 0u);
}

TEST_F(CClipRectLayerTest, NegativeSizeIsRefused)
{
    EXPECT_EQ(CClipRectLayer::create(-1, 10), nullptr);
}

} // namespace
