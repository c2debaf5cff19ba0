/*
 * Draws rectangles whose red channel is a running number, then checks which of them the renderer
 * still holds and how many it counted.
 */
#include "null/NullRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::test {
namespace {

std::vector<int> reds(const NullRenderer& renderer)
{
    std::vector<int> values;
    for (const auto& call : renderer.getRecentCalls())
        values.push_back(call.color.r);
    return values;
}

// Both ends are included, and the numbers must fit a byte to come back unchanged.
void drawRects(NullRenderer& renderer, int from, int to)
{
    for (int r = from; r <= to; ++r)
        renderer.drawSolidRect(Rect(0, 0, 1, 1), AffineTransform::IDENTITY, Color4B(uint8_t(r), 0, 0, 255),
                               BlendFunc::NORMAL);
}

// The renderer keeps the last calls, oldest first, however often its ring has wrapped; it counts
// every call, kept or not.
TEST(NullRendererRecords, KeepsTheLastCallsOldestFirst)
{
    struct Case {
        size_t keep;
        int draws;
        std::vector<int> kept;
    };
    // Seven draws with room for three overwrite 1 to 4 and leave 5, 6, 7, oldest first. With no
    // room nothing is kept, yet the total still says 4.
    for (const Case& c : {Case{3, 2, {1, 2}}, Case{3, 3, {1, 2, 3}}, Case{3, 7, {5, 6, 7}}, Case{3, 9, {7, 8, 9}},
                          Case{0, 4, {}}}) {
        NullRenderer renderer(c.keep);
        drawRects(renderer, 1, c.draws);
        EXPECT_EQ(reds(renderer), c.kept) << "keep " << c.keep << ", draws " << c.draws;
        EXPECT_EQ(renderer.getTotals().solidRects, static_cast<size_t>(c.draws));
    }
}

TEST(NullRendererRecords, AskingAgainSeesNewCallsAndResetForgetsThem)
{
    NullRenderer renderer(2);
    drawRects(renderer, 1, 3);
    EXPECT_EQ(reds(renderer), (std::vector<int>{2, 3}));
    // The records were read just before. Reading must neither use them up nor freeze them: 4
    // pushes out 2 and leaves 3, 4.
    drawRects(renderer, 4, 4);
    EXPECT_EQ(reds(renderer), (std::vector<int>{3, 4}));
    renderer.resetRecords();
    EXPECT_TRUE(renderer.getRecentCalls().empty());
    EXPECT_EQ(renderer.getTotals().solidRects, 0u);
    drawRects(renderer, 5, 5);
    EXPECT_EQ(reds(renderer), (std::vector<int>{5}));
}

} // namespace
} // namespace engine::test
