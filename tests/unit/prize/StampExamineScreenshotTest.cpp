// Pictures of the stamp examination for people to look at: over the stage (both buttons, with the
// details panel showing terminals and exchange codes) and over the PvP lobby (find silver only),
// drawn offscreen through the SDL renderer and written to
// <build>/screenshots/stamp_examine_<where>_<WxH>.png. The checks only make sure something was drawn.
#include "PrizeFixture.h"

#include "sdl/SdlRenderer.h"

#include <filesystem>

namespace prizetest {
namespace {

class StampExamineScreenshots : public PrizeTest {
protected:
    void SetUp() override
    {
        PrizeTest::SetUp();
        const engine::Size frame = testsupport::testFrame();
        auto renderer =
            engine::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
        ASSERT_TRUE(renderer);
        m_sdl = renderer.get();
        director().setRenderer(std::move(renderer));
        std::filesystem::create_directories(folder());
    }
    static std::string folder() { return std::string(SHELVIO_BINARY_DIR) + "/screenshots"; }

    bool shoot(const std::string& where)
    {
        answered();
        step();
        const engine::Size frame = testsupport::testFrame();
        const std::string path = folder() + "/stamp_examine_" + where + "_" + std::to_string(int(frame.width)) + "x" +
                                 std::to_string(int(frame.height)) + ".png";
        if (!m_sdl->saveScreenshot(path))
            return false;
        return std::filesystem::file_size(path) > 2000;
    }

    engine::SdlRenderer* m_sdl = nullptr; // owned by the director
};

TEST_F(StampExamineScreenshots, OverTheStageAndOverTheLobby)
{
    enterStage();
    Json::Value body = reply();
    body["yh1"] = 3;
    body["yh2"] = 1;
    body["excterminal"].append("store-1");
    body["exccode"].append("兑换码 A1B2-C3D4");
    ASSERT_NE(open(body), nullptr);
    EXPECT_TRUE(shoot("stage"));

    ASSERT_NE(enterLobby(), nullptr);
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(shoot("lobby"));
}

} // namespace
} // namespace prizetest
