// The rectangles a partly drawn frame is drawn again in: held to the frame, joined only when that
// costs no more pixels, never more than a few, and grown over whatever must be drawn whole.
#include "DamageRegion.h"

#include <gtest/gtest.h>

#include <ostream>

namespace engine {

// Lives in the namespace of PixelRect and outside the unnamed one, so that GoogleTest finds it and
// prints readable rectangles. The closing round bracket shows that x1 and y1 are not part of the
// rectangle.
std::ostream& operator<<(std::ostream& out, const PixelRect& r)
{
    return out << "[" << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1 << ")";
}

namespace {

// One held rectangle must contain the whole of rect; being covered by two together does not count.
bool covered(const DamageRegion& region, const PixelRect& rect)
{
    for (const PixelRect& held : region.getRects())
        if (held.contains(rect))
            return true;
    return false;
}

TEST(DamageRegion, JoinsOnlyWhatIsCheaperDrawnTogether)
{
    struct Case {
        const char* title;
        std::vector<PixelRect> added;
        std::vector<PixelRect> held;
    };
    // Joining depends on area. Moved by a pixel: the union is 5050 pixels against 10000 apart, so
    // they join. Corners: 36100 against 20000, so they stay apart. In the last row the first two
    // stay apart (6000 against 4000) until the third joins one, and that union then takes in the
    // other.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"empty and outside the frame count for nothing", {{5, 5, 5, 9}, {700, 10, 720, 20}, {-30, -30, -1, -1}}, {}},
        {"held to the frame", {{-10, 900, 50, 1000}}, {{0, 900, 50, 960}}},
        {"a picture moved by a pixel", {{100, 100, 200, 150}, {101, 100, 201, 150}}, {{100, 100, 201, 150}}},
        {"one inside the other", {{100, 100, 200, 150}, {120, 110, 130, 120}}, {{100, 100, 200, 150}}},
        {"far apart", {{0, 0, 10, 10}, {600, 900, 640, 960}}, {{0, 0, 10, 10}, {600, 900, 640, 960}}},
        {"corners that barely meet stay apart", {{0, 0, 100, 100}, {90, 90, 190, 190}}, {{0, 0, 100, 100}, {90, 90, 190, 190}}},
        {"a union that reaches a third", {{0, 0, 100, 20}, {200, 0, 300, 20}, {50, 0, 250, 20}}, {{0, 0, 300, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DamageRegion region(640, 960);
        for (const PixelRect& rect : c.added)
            region.add(rect);
        // Compares the order of the rectangles too.
        EXPECT_EQ(region.getRects(), c.held);
    }
}

TEST(DamageRegion, ManyRectanglesMergeIntoAFewThatHoldThemAll)
{
    DamageRegion region(640, 960);
    std::vector<PixelRect> added;
    for (int i = 0; i < 40; ++i) {
        // The remainders keep every rectangle inside the frame (x1 at most 611, y1 at most 908),
        // so nothing is cut off and each must be held in full.
        const PixelRect rect{(i * 97) % 600, (i * 211) % 900, (i * 97) % 600 + 12, (i * 211) % 900 + 9};
        added.push_back(rect);
        region.add(rect);
        EXPECT_LE(region.getRects().size(), DamageRegion::kMaxRects);
    }
    for (const PixelRect& rect : added)
        EXPECT_TRUE(covered(region, rect)) << rect;
    // Merging must not simply end up with the whole frame.
    EXPECT_LT(region.area(), region.frameArea());
}

TEST(DamageRegion, HoldWholeGrowsEveryRectangleThatCutsTheBox)
{
    DamageRegion region(640, 960);
    region.add({0, 0, 100, 100});
    region.add({300, 300, 400, 400});
    region.add({600, 0, 640, 40});
    const PixelRect box{80, 80, 320, 320}; // cuts the first two, misses the third
    EXPECT_TRUE(region.holdWhole(box));
    // Afterwards no rectangle may cut the box: each one misses it or holds it whole.
    for (const PixelRect& held : region.getRects())
        EXPECT_TRUE(!held.overlaps(box) || held.contains(box)) << held;
    EXPECT_TRUE(covered(region, {0, 0, 100, 100}));
    EXPECT_TRUE(covered(region, {300, 300, 400, 400}));
    EXPECT_TRUE(covered(region, {600, 0, 640, 40}));
    // The result tells whether anything had to grow, so a second call with the same box returns
    // false.
    EXPECT_FALSE(region.holdWhole(box)) << "already held whole";
    EXPECT_FALSE(region.holdWhole({500, 500, 510, 510})) << "touches nothing";
}

} // namespace
} // namespace engine
