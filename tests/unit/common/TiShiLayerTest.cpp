// Tip lines: where they go, how they look, that they stack and that each goes after 1.0 s.
#include "WidgetFixture.h"

#include "Common/TiShiLayer.h"

#include "engine/Scale9Sprite.h"

namespace {

class TiShiLayerTest : public widgettest::WidgetTest {};

TEST_F(TiShiLayerTest, ShowsOnTheParentNodeOverTheWindow)
{
    // The tip adds itself to the host's parent node inside create, so no addChild is needed here.
    TiShiLayer* tip = TiShiLayer::create("hello");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getParent(), parent());
    EXPECT_EQ(tip->getLocalZOrder(), 8);
    EXPECT_EQ(tip->getContentSize(), director().getWinSize());
    EXPECT_EQ(tip->getOpacity(), 112);
    EXPECT_EQ(tip->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_FALSE(tip->isTouchEnabled());

    ASSERT_NE(tip->getLabel(), nullptr);
    EXPECT_EQ(tip->getLabel()->getString(), "hello");
    EXPECT_EQ(tip->getLabel()->getColor(), engine::Color3B(50, 50, 50));
    // The displayed values equal the label's own, so the layer's opacity of 112 and its black must
    // not pass down to the text; otherwise the label would be dimmed and darkened.
    EXPECT_EQ(tip->getLabel()->getDisplayedOpacity(), 255);
    EXPECT_EQ(tip->getLabel()->getDisplayedColor(), engine::Color3B(50, 50, 50));
    EXPECT_FLOAT_EQ(tip->getLabel()->getPositionX(), testsupport::scaled(320));
    EXPECT_FLOAT_EQ(tip->getLabel()->getPositionY(), director().getWinSize().height / 2);
    engine::Scale9Sprite* strip = nullptr;
    // The strip is found by its type among the children; if there were several, the last would be
    // taken.
    for (engine::Node* child : tip->getChildren())
        if (auto* s = dynamic_cast<engine::Scale9Sprite*>(child))
            strip = s;
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPreferredSize(), engine::Size(testsupport::scaled(640), testsupport::scaled(80)));
}

TEST_F(TiShiLayerTest, TipsStackAndEachGoesOneSecondAfterItsOwnCreation)
{
    TiShiLayer* first = TiShiLayer::create("first");
    advance(0.5f);
    TiShiLayer* second = TiShiLayer::create("second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(parent()->getChildrenCount(), 2u);
    EXPECT_EQ(parent()->getChildren().back(), second);

    // The first tip is now 0.95 s old and the second 0.45 s, so both must still be there.
    advance(0.45f);
    EXPECT_EQ(parent()->getChildrenCount(), 2u);
    advance(0.1f); // 1.05 s after the first
    ASSERT_EQ(parent()->getChildrenCount(), 1u);
    // The second tip is 0.55 s old here: the end of the first must not take it along or restart
    // its time.
    EXPECT_EQ(parent()->getChildren().front(), second);
    advance(0.5f); // 1.05 s after the second
    EXPECT_EQ(parent()->getChildrenCount(), 0u);
}

TEST_F(TiShiLayerTest, NoParentNodeMeansNoTip)
{
    // Without a node to join, create gives null rather than a tip that nobody shows.
    host.parent = nullptr;
    EXPECT_EQ(TiShiLayer::create("lost"), nullptr);
}

} // namespace
