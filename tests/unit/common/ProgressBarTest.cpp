// DProgressBar: clamping, the range setters pushing each other, the cut of the progress picture and
// the sprite setters' ownership.
#include "WidgetFixture.h"

#include "Common/DProgressBar.h"

#include <cmath>
#include <limits>

namespace {

using testsupport::scaled;
using widgettest::near;

// Sizes in reference units (pixels of the pictures).
constexpr const char* kBack = "Image/BackPack/A_achiProBg.png";  // 160 x 26
// The front picture is 156 wide against 160 for the background, so the two widths give different
// cuts: half full is 80 by the background but 78 by the picture itself. That gap lets the tests
// tell which width the bar uses.
constexpr const char* kFront = "Image/BackPack/A_achiProPro.png"; // 156 x 22

class ProgressBarTest : public widgettest::WidgetTest {
protected:
    // EXPECT and not ASSERT, because gtest's fatal macros leave the function without a value and
    // don't compile where a pointer is returned. A failed create is recorded and the null still
    // goes back to the caller.
    DProgressBar* make()
    {
        DProgressBar* bar = DProgressBar::create(kBack, kFront);
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // The bar fills by showing more of the picture, so the fill is read from the texture cut and
    // not from a scale.
    float shownWidth(DProgressBar* bar) { return bar->getProgressSprite()->getTextureRect().size.width; }
};

TEST_F(ProgressBarTest, Layout)
{
    DProgressBar* bar = make();
    EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(bar->getContentSize(), engine::Size(scaled(160), scaled(26)));
    engine::Sprite* back = bar->getBackgroundSprite();
    engine::Sprite* front = bar->getProgressSprite();
    EXPECT_EQ(back->getParent(), bar);
    EXPECT_EQ(front->getParent(), back);
    EXPECT_EQ(back->getPosition(), scaled(80, 13));
    EXPECT_EQ(front->getAnchorPoint(), engine::Vec2(0, 0.5f));
    // The position is in the background's space. With the anchor at the left edge and y at half of
    // 26, the left end stays put while the cut widens.
    EXPECT_EQ(front->getPosition(), scaled(0, 13));
    EXPECT_FLOAT_EQ(bar->getMinimumValue(), 0);
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 1);
    EXPECT_FLOAT_EQ(shownWidth(bar), 0);
}

TEST_F(ProgressBarTest, ValueIsClampedAndCutsByTheBackgroundWidth)
{
    struct Case {
        float value;
        float stored;
        float width;
    };
    // In a range of 0 to 1, a value of 0.25 gives 0.25 * 160 = 40, and 7 is stored as 1 and gives
    // the full 160. NaN compares false with both ends, so it needs a case of its own; it has to
    // come out as the minimum.
    const Case cases[] = {
        {0.5f, 0.5f, 80}, {-3, 0, 0}, {7, 1, 160}, {0.25f, 0.25f, 40},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    DProgressBar* bar = make();
    const float height = bar->getProgressSprite()->getTextureRect().size.height;
    // One bar serves all the cases, so a cut must also shrink again: 0.25 follows the full bar
    // left by 7.
    for (const Case& c : cases) {
        bar->setValue(c.value);
        EXPECT_FLOAT_EQ(bar->getValue(), c.stored) << c.value;
        EXPECT_TRUE(near(shownWidth(bar), scaled(c.width))) << c.value;
        EXPECT_FLOAT_EQ(bar->getProgressSprite()->getTextureRect().size.height, height);
        EXPECT_FLOAT_EQ(bar->getProgressSprite()->getTextureRect().origin.x, 0);
    }
}

TEST_F(ProgressBarTest, RangeSettersPushTheOtherEndAndClampAgain)
{
    struct Case {
        const char* name;
        float min, max, value;      // set in this order: max, min, value (through the setters below)
        float newMin, newMax;       // then one of the setters
        // Picks which of newMin and newMax is applied; the other one is ignored in that row.
        bool setMax;
        float wantMin, wantMax, wantValue;
    };
    // The end that is pushed lands one unit beyond the new one. A maximum of -2 under a minimum of
    // 0 gives a minimum of -2 - 1 = -3, and the value 5 drops to -2. A minimum of 12 over a
    // maximum of 10 gives a maximum of 13, and the value rises to 12. Equal ends count as crossing
    // too.
    const Case cases[] = {
        {"max below min moves min", 0, 10, 5, 0, -2, true, -3, -2, -2},
        {"max equal to min moves min", 0, 10, 5, 0, 0, true, -1, 0, 0},
        {"min above max moves max", 0, 10, 5, 12, 0, false, 12, 13, 12},
        {"min inside the range", 0, 10, 5, 6, 0, false, 6, 10, 6},
        {"max inside the range", 0, 10, 5, 0, 8, true, 0, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DProgressBar* bar = make();
        // The maximum goes first: a new bar spans 0 to 1, so 10 and then 0 never cross and no push
        // happens before the setter under test.
        bar->setMaximumValue(c.max);
        bar->setMinimumValue(c.min);
        bar->setValue(c.value);
        if (c.setMax)
            bar->setMaximumValue(c.newMax);
        else
            bar->setMinimumValue(c.newMin);
        EXPECT_FLOAT_EQ(bar->getMinimumValue(), c.wantMin);
        EXPECT_FLOAT_EQ(bar->getMaximumValue(), c.wantMax);
        EXPECT_FLOAT_EQ(bar->getValue(), c.wantValue);
    }
}

TEST_F(ProgressBarTest, MissingSpritesAreRefused)
{
    // The same good sprite serves both calls, so the null beside it is the reason for each
    // refusal.
    engine::Sprite* sprite = engine::Sprite::create(kBack);
    EXPECT_EQ(DProgressBar::create(nullptr, sprite), nullptr);
    EXPECT_EQ(DProgressBar::create(sprite, nullptr), nullptr);
    EXPECT_EQ(DProgressBar::create(kBack, "Image/BackPack/no_such.png"), nullptr);
}

TEST_F(ProgressBarTest, SpriteSettersRetainTheNewAndReleaseTheOld)
{
    DProgressBar* bar = make();
    // This extra reference keeps the old sprite alive after the bar lets go, so its count and
    // parent can still be read. It is included in the count taken next, so a later drop comes from
    // other holders.
    engine::RefPtr<engine::Sprite> old = bar->getProgressSprite();
    const unsigned before = old->getReferenceCount();
    engine::Sprite* replacement = engine::Sprite::create(kFront);
    bar->setProgressSprite(replacement);
    EXPECT_EQ(bar->getProgressSprite(), replacement);
    EXPECT_EQ(replacement->getParent(), bar->getBackgroundSprite());
    EXPECT_LT(old->getReferenceCount(), before); // neither the bar nor the background holds it now
    EXPECT_EQ(old->getParent(), nullptr);
    // The replacement must be cut as the first sprite was: 0.5 * 160 = 80.
    bar->setValue(0.5f);
    EXPECT_TRUE(near(shownWidth(bar), scaled(80)));
}

} // namespace
