// Pictures of the duel for people to look at, on both screens: a question, a rival's turn, the
// question-card phase, a prop's effect, the roulette and both result screens, drawn offscreen
// through the SDL renderer and written to <build>/screenshots/duel_<screen>_<WxH>.png. The checks
// only make sure something was drawn; the pictures are for the eye.
#include "DuelFixture.h"

#include "sdl/SdlRenderer.h"

#include <filesystem>

using namespace pvptest;

namespace {

class DuelScreenshots : public DuelTest {
protected:
    void SetUp() override
    {
        DuelTest::SetUp();
        auto renderer = engine::SdlRenderer::createOffscreen(GetParam().width, GetParam().height);
        ASSERT_TRUE(renderer);
        m_sdl = renderer.get();
        director().setRenderer(std::move(renderer));
        std::filesystem::create_directories(folder());
    }
    static std::string folder() { return std::string(SHELVIO_BINARY_DIR) + "/screenshots"; }

    bool shoot(const std::string& screen)
    {
        answered();
        step(1.0f / 60.0f);
        const std::string path = folder() + "/duel_" + screen + "_" + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + ".png";
        if (!m_sdl->saveScreenshot(path))
            return false;
        return std::filesystem::file_size(path) > 2000;
    }

    engine::SdlRenderer* m_sdl = nullptr; // owned by the director
};

TEST_P(DuelScreenshots, QuestionRivalTurnCardPhaseAndEffect)
{
    ASSERT_NE(enterDuel(), nullptr);
    deliver(question("snatch", 2, 10, 3, 5));
    advance(0.7f);
    EXPECT_TRUE(shoot("question"));

    deliver(question("turns", 64, 10, 3, 5));
    advance(1.0f);
    deliver(rivalAnswer(2));
    EXPECT_TRUE(shoot("rival_turn"));

    deliver(question("turns", 5, 10, 4, 5, true));
    deliver(cardPhase(false, 6, 4, 5));
    advance(1.05f);
    EXPECT_TRUE(shoot("card_phase"));

    deliver(propUsed(47, true, "D2", 2));
    advance(0.35f);
    EXPECT_TRUE(shoot("prop_effect"));
}

TEST_P(DuelScreenshots, RouletteAndBothResults)
{
    manager()->SetGoodsList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    CLPvpingLayer* layer = enterDuel();
    ASSERT_NE(layer, nullptr);
    deliver(question("must", 1, 10, 6, 2));
    deliver(duelEnd(fieldsOf({{"yh", ints({5, 0})}, {"addScore", 18}})));
    advance(2.5f);
    EXPECT_TRUE(shoot("roulette"));
    advance(12.0f);
    ASSERT_NE(layer->getChildByTag(CLPvpingLayer::kResultTag), nullptr);
    advance(0.6f);
    EXPECT_TRUE(shoot("win"));

    CLPvpingLayer* lost = enterDuel();
    ASSERT_NE(lost, nullptr);
    lost->EndPvping(duelEnd(fieldsOf({{"lost", ints({3, 6})}})));
    advance(1.5f);
    EXPECT_TRUE(shoot("loss"));
}

INSTANTIATE_TEST_SUITE_P(Frames, DuelScreenshots, ::testing::ValuesIn(frames()), frameName);

} // namespace
