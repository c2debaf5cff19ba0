// Pictures of the stage for people to look at: a question, the pass screen and the fail screen,
// drawn offscreen through the SDL renderer on the test frame and written to <build>/screenshots/
// (<build>/screenshots-720x1280/ on the second frame). The checks only make sure something was
// drawn; the pictures are for the eye.
#include "PveFixture.h"

#include "sdl/SdlRenderer.h"

#include <filesystem>

using namespace pvetest;

class StageScreenshotTest : public PveTest {
protected:
    void SetUp() override
    {
        PveTest::SetUp();
        const engine::Size frame = testsupport::testFrame();
        auto renderer =
            engine::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
        ASSERT_TRUE(renderer);
        m_sdl = renderer.get();
        director().setRenderer(std::move(renderer));
        std::filesystem::create_directories(folder());
    }
    static std::string folder()
    {
        return std::string(SHELVIO_BINARY_DIR) + "/screenshots" + testsupport::testFrameSuffix();
    }

    // Draws a frame and writes it; true when the file is there and not tiny.
    bool shoot(const std::string& name)
    {
        manager()->SetWaitNetLayer(false); // the dispatcher hides it when the reply comes
        step(1.0f / 60.0f);
        const std::string path = folder() + "/" + name;
        if (!m_sdl->saveScreenshot(path))
            return false;
        return std::filesystem::file_size(path) > 2000;
    }

    engine::SdlRenderer* m_sdl = nullptr; // owned by the director
};

TEST_F(StageScreenshotTest, QuestionPassAndFailScreens)
{
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    Json::Value q = question(3, "XW", 2, 10, 2);
    stage->UpdateTopicLayer(q);
    advance(1.0f);
    EXPECT_TRUE(shoot("pve_question.png"));
    stage->UpdateTopicLayer(question(4, "DL", 74, 10, 3));
    advance(1.0f);
    EXPECT_TRUE(shoot("pve_picture.png"));

    Json::Value win;
    win["rights"] = 8;
    win["stars"] = 3;
    win["jetton_add"] = 40;
    win["jetton"] = 540;
    win["gdsno"] = 1;
    for (int no : {1, 1, 2})
        win["cards"].append(no);
    stage->ShowPveResultLayer(win);
    advance(0.5f);
    EXPECT_TRUE(shoot("pve_pass.png"));

    CLPveSceneLayer* other = makeStage(2);
    advance(3.7f);
    other->UpdateTopicLayer(question(10));
    Json::Value lose;
    lose["rights"] = 4;
    lose["jetton"] = 500;
    other->ShowPveResultLayer(lose);
    advance(0.5f);
    EXPECT_TRUE(shoot("pve_fail.png"));
}

TEST_F(StageScreenshotTest, ShopManagerGiveUpAndOfferScreens)
{
    CLPveSceneLayer* boss = makeStage(6, true);
    step();
    EXPECT_TRUE(shoot("pve_boss.png"));

    boss->BeginToPve();
    boss->UpdateTopicLayer(question(1));
    advance(1.0f);
    EXPECT_TRUE(shoot("pve_boss_question.png"));

    Json::Value beaten;
    beaten["rights"] = 1;
    boss->ShowPveResultLayer(beaten);
    advance(1.5f);
    EXPECT_TRUE(shoot("pve_boss_win.png"));

    CLPveSceneLayer* again = makeStage(6, true);
    again->BeginToPve();
    again->UpdateTopicLayer(question(1));
    Json::Value lost;
    lost["rights"] = 0;
    again->ShowPveResultLayer(lost);
    advance(1.5f);
    EXPECT_TRUE(shoot("pve_boss_fail.png"));

    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(2));
    stage->onGiveupMenuPress(nullptr);
    step();
    EXPECT_TRUE(shoot("pve_giveup.png"));

    CLPveSceneLayer* offer = makeStage(6, true);
    manager()->setiCleanNeedNum(20);
    offer->onBossMenuClicked(offer->getpSMMenu()->getChildByTag(0));
    step();
    EXPECT_TRUE(shoot("pve_offer.png"));
}

TEST_F(StageScreenshotTest, QuestionOnATallScreen)
{
    // A 640 x 1136 screen: the taller board and the taller text and picture places.
    auto renderer = engine::SdlRenderer::createOffscreen(640, 1136);
    ASSERT_TRUE(renderer);
    m_sdl = renderer.get();
    director().setRenderer(std::move(renderer));
    director().setFrameSize(engine::Size(640, 1136));
    AppDelegate::SizeScreenFor(engine::Size(640, 1136));
    m_game->removeFromParent();
    m_game = CLRealGameLayer::create(640, 1136);
    m_scene->addChild(m_game, 1, CLRealGameLayer::kTag);
    manager()->setpParentNode(m_game);
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(4, "XW", 2, 10, 3));
    advance(1.0f);
    EXPECT_TRUE(shoot("pve_question_tall.png"));
    stage->UpdateTopicLayer(question(5, "DL", 74, 10, 4));
    advance(1.0f);
    EXPECT_TRUE(shoot("pve_picture_tall.png"));
}

TEST_F(StageScreenshotTest, AnswerFeedbackMarks)
{
    CLPveSceneLayer* stage = makeStage(1);
    advance(3.7f);
    stage->UpdateTopicLayer(question(2, "XW", 3, 10, 1));
    advance(1.0f);
    CLPveTopicLayer* board = stage->getpTopicLayer();
    ASSERT_NE(board, nullptr);
    // A wrong tap: red on the tapped button, green on the right one.
    board->onAnswerMenuClicked(board->getAnswerItem((board->RightAnswerPlace() + 1) % 4));
    advance(0.1f);
    EXPECT_TRUE(shoot("pve_answer_wrong.png"));
}
