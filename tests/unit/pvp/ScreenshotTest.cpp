// Pictures of the PvP screens for people to look at, on both screens: the lobby, an open hall, the
// waiting layer, the rival panels, each page of the battle settings and the ranking list, drawn
// offscreen through the SDL renderer and written to <build>/screenshots/pvp_<screen>_<WxH>.png.
// The checks only make sure something was drawn; the pictures are for the eye.
#include "PvpFixture.h"

#include "sdl/SdlRenderer.h"

#include <filesystem>

using namespace pvptest;

namespace {

class PvpScreenshots : public PvpScreenTest {
protected:
    void SetUp() override
    {
        PvpScreenTest::SetUp();
        auto renderer = engine::SdlRenderer::createOffscreen(GetParam().width, GetParam().height);
        ASSERT_TRUE(renderer);
        m_sdl = renderer.get();
        director().setRenderer(std::move(renderer));
        std::filesystem::create_directories(folder());
    }
    static std::string folder() { return std::string(SHELVIO_BINARY_DIR) + "/screenshots"; }

    // Draws a frame and writes it; true when the file is there and not tiny.
    bool shoot(const std::string& screen)
    {
        answered(); // the replies that hide the wait overlay have come
        step(1.0f / 60.0f);
        const std::string path = folder() + "/pvp_" + screen + "_" + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + ".png";
        if (!m_sdl->saveScreenshot(path))
            return false;
        return std::filesystem::file_size(path) > 2000;
    }

    engine::SdlRenderer* m_sdl = nullptr; // owned by the director
};

TEST_P(PvpScreenshots, LobbyHallWaitingAndRival)
{
    ASSERT_NE(enterLobby(hallList({3, 3, 0, 3, 3})), nullptr);
    EXPECT_TRUE(shoot("lobby"));

    deliver(rooms(1, 11, 12));
    advance(0.4f);
    EXPECT_TRUE(shoot("hall"));

    lobby()->menuCallBackButton(lobby()->getRoomButton(0));
    advance(0.5f);
    EXPECT_TRUE(shoot("waiting"));

    Json::Value pair = pairPush("对手小明");
    pair["opponent"]["achieve1"] = JsonDataManager::shardJDManager()->getAchievementTable().begin()->first;
    deliver(pair);
    advance(1.15f);
    EXPECT_TRUE(shoot("rival"));
}

TEST_P(PvpScreenshots, BattleSettingsPagesAndRanking)
{
    ASSERT_NE(enterLobby(), nullptr);
    tapButton(lobby()->getFunctionButton(12));
    deliver(backpack(5, 3, 3));
    advance(0.3f);
    auto* panel = dynamic_cast<FightBackPackLayer*>(lobby()->getChildByTag(15));
    ASSERT_NE(panel, nullptr);
    panel->getPage()->touchItem(0);
    advance(0.2f);
    EXPECT_TRUE(shoot("settings_roles"));

    for (const auto& page : {std::make_pair(11, "settings_cards"), std::make_pair(12, "settings_props")}) {
        panel->menuCallBackButton(panel->getpBackground()->getChildByTag(page.first));
        step();
        panel->getPage()->touchItem(1);
        advance(0.2f);
        EXPECT_TRUE(shoot(page.second));
    }

    Json::Value ranking(Json::objectValue);
    ranking["msgid"] = 51;
    ranking["result"] = 0;
    const char* names[] = {"知识达人", "问答王", "小明", "阿花", "Tester", "路人甲"};
    for (int i = 0; i < 6; ++i) {
        Json::Value row(Json::arrayValue);
        row.append(std::to_string(i + 1));
        row.append(i == 4 ? 7 : 100 + i);
        row.append(0);
        row.append(std::to_string(1000 - 90 * i));
        row.append(20 - 3 * i);
        row.append(5 + i);
        row.append(names[i]);
        ranking["ranking"].append(row);
    }
    deliver(ranking);
    step();
    EXPECT_TRUE(shoot("ranking"));
}

INSTANTIATE_TEST_SUITE_P(Frames, PvpScreenshots, ::testing::ValuesIn(frames()), frameName);

} // namespace
