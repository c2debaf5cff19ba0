// The city's map: buildings by the count of open stores, dragging, flinging and its bounds, tapping
// stores, locked lots, open ground and the sky building.
#include "CityFixture.h"

#include "Common/CLChangeString.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace citytest {
namespace {

using Map = CityTest;

TEST_F(Map, BuildingsFollowTheCountOfOpenStores)
{
    // Map0 is 640 x 1400 reference units, map1 640 x 1100: places are percentages of the whole-unit
    // map size (at 640 x 960, slot 0 stands at (491.785, 474.055) on map0).
    struct Slot {
        int slot;
        float x, y; // percent of its map
        bool onMap0;
    };
    const Slot slots[] = {
        {0, 76.84145f, 33.86104f, true},   {1, 28.77653f, 48.460865f, true},  {2, 72.34707f, 71.63589f, true},
        {3, 35.518105f, 96.04222f, true},  {4, 72.34707f, 23.218998f, false}, {5, 44.069912f, 55.98065f, false},
    };
    for (int unlocked : {0, 1, 6}) {
        SCOPED_TRACE("nShopLock " + std::to_string(unlocked));
        CLMainSceneLayer* scene = cityWithLock(unlocked);
        ASSERT_NE(scene, nullptr);
        for (const Slot& s : slots) {
            SCOPED_TRACE("slot " + std::to_string(s.slot));
            const bool open = s.slot < unlocked;
            engine::Sprite* building = scene->getpBuild(s.slot);
            ASSERT_NE(building, nullptr);
            EXPECT_EQ(building->getParent(), s.onMap0 ? scene->getpMap0() : scene->getpMap1());
            EXPECT_EQ(building->getTag(), open ? 10 + s.slot : 110 + s.slot);
            EXPECT_EQ(building->getLocalZOrder(), 10);
            const float mapHeight = std::floor(testsupport::scaled(s.onMap0 ? 1400 : 1100));
            EXPECT_NEAR(building->getPositionX(), std::floor(testsupport::scaled(640)) * s.x / 100, 0.01);
            EXPECT_NEAR(building->getPositionY(), mapHeight * s.y / 100, 0.01);
            // An open store carries its hidden highlight and its signboard; a locked lot nothing.
            EXPECT_EQ(building->getChildByTag(CLMainSceneLayer::kHighlightTag) != nullptr, open);
            EXPECT_EQ(building->getChildrenCount(), open ? 2u : 0u);
        }
    }
}

TEST_F(Map, TheMapStartsOnItsBottomEdgeWithTwoPicturesStacked)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    // At 640 x 960: map0 at 480 + (1400 - 960) / 2 = 700, map1 at 1950, 2500 high in all, slack 440.
    const float window = director().getWinSize().height;
    const float map0 = testsupport::scaled(1400);
    const float map1 = testsupport::scaled(1100);
    EXPECT_FLOAT_EQ(scene->getpMap0()->getPositionY(), window / 2 + (map0 - window) / 2);
    EXPECT_FLOAT_EQ(scene->getpMap1()->getPositionY(), map0 + map1 / 2); // bottom edge on map0's top edge
    EXPECT_FLOAT_EQ(scene->getpMapLayer()->getContentSize().height, map0 + map1);
    EXPECT_FLOAT_EQ(scene->getfSlack(), map0 - window);
    // The top of map1 may come down to the window's top edge and no further (-1540 at 640 x 960).
    EXPECT_FLOAT_EQ(scene->getfMinMapY(), window - map0 - map1);
    EXPECT_FLOAT_EQ(scene->getpMapLayer()->getPositionY(), 0);
}

TEST_F(Map, DraggingFollowsTheFingerWithinTheBounds)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* name;
        std::vector<float> ys; // finger positions after the touch-down at the first
        float mapY;
    };
    const Case cases[] = {
        {"finger up the screen from the start: stays at 0", {300, 350, 400, 450}, 0},
        {"finger down by 150: the map goes down by 150", {300, 250, 200, 150}, -150},
        {"a long pull stops at the top of the map", {2500, 1700, 900, 100}, -1e9f},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.mapY = std::max(c.mapY, scene->getfMinMapY());
        scene->getpMapLayer()->setPositionY(0);
        touchDown(320, c.ys.front());
        for (size_t i = 1; i < c.ys.size(); ++i) {
            touchMove(320, c.ys[i]);
            const float y = scene->getpMapLayer()->getPositionY();
            EXPECT_LE(y, 0);
            EXPECT_GE(y, scene->getfMinMapY());
        }
        EXPECT_FLOAT_EQ(scene->getpMapLayer()->getPositionY(), c.mapY);
        // Three moves are a tap on open ground: nothing more happens.
        touchUp(320, c.ys.back());
        advance(0.2f);
        EXPECT_FLOAT_EQ(scene->getpMapLayer()->getPositionY(), c.mapY);
    }
}

TEST_F(Map, AFlingCarriesOnByFourStepsOfTheStrongestMove)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* name;
        float startY;              // of the map
        std::vector<float> fingers; // touch-down, then moves
        float endY;                // after the fling
    };
    const Case cases[] = {
        // Finger moves up by 10, 20, 30, 40, 20: the map follows (+120), D = -40, then 3.8 x 40 more.
        {"upwards", -1000, {100, 110, 130, 160, 200, 220}, -1000 + 120 + 152},
        // Down by 10, 20, 30, 10, 10: D = 30, then 3.8 x 30 further down.
        {"downwards", -500, {600, 590, 570, 540, 530, 520}, -500 - 80 - 114},
        // A last move of 3 stops at once.
        {"last move of 3", -500, {100, 120, 160, 200, 203, 206}, -500 + 106},
        // A last move of 0 looks at the one before it: 40, so the fling runs with D = -40.
        {"last move 0, the one before 40", -1000, {100, 110, 130, 170, 210, 210}, -1000 + 110 + 152},
        // Near the bottom edge the fling stops at 0.
        {"stops at the bottom edge", -300, {100, 130, 170, 220, 280, 340}, 0},
        // Near the top edge it stops where map1's top meets the window's.
        {"stops at the top edge", -1200, {600, 570, 530, 480, 420, 360}, -1e9f},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.endY = std::max(c.endY, scene->getfMinMapY());
        scene->getpMapLayer()->setPositionY(c.startY);
        touchDown(320, c.fingers.front());
        for (size_t i = 1; i < c.fingers.size(); ++i)
            touchMove(320, c.fingers[i]);
        touchUp(320, c.fingers.back());
        EXPECT_TRUE(scene->getvMoveDelta().empty());
        for (int i = 0; i < 90; ++i) {
            step(1.0f / 60);
            const float y = scene->getpMapLayer()->getPositionY();
            ASSERT_LE(y, 0) << "frame " << i;
            ASSERT_GE(y, scene->getfMinMapY()) << "frame " << i;
        }
        EXPECT_NEAR(scene->getpMapLayer()->getPositionY(), c.endY, 0.5);
    }
}

TEST_F(Map, TheStrongestMoveFollowsTheLatestDirection)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    scene->getpMapLayer()->setPositionY(-800);
    // Deltas (previous y - current y): 5, 20, 10, -15, -8, -30.
    touchDown(320, 500);
    const float fingers[] = {495, 475, 465, 480, 488, 518};
    const float extremes[] = {5, 20, 20, -15, -15, -30};
    for (int i = 0; i < 6; ++i) {
        touchMove(320, fingers[i]);
        EXPECT_FLOAT_EQ(scene->getfMaxDelta(), extremes[i]) << "move " << i;
    }
    touchUp(320, 518);
}

TEST_F(Map, TappingAnOpenStoreAsksForItsShelves)
{
    CLMainSceneLayer* scene = buildCity(2);
    ASSERT_NE(scene, nullptr);
    readRequest(161); // the daily sign-in the city asks for on entry
    const engine::Vec2 at = buildingPoint(1);
    touchDown(at.x, at.y);
    EXPECT_FLOAT_EQ(scene->getpBuild(1)->getScale(), 1.15f);
    EXPECT_EQ(scene->getnSelectTag(), 11);
    touchUp(at.x, at.y);
    EXPECT_TRUE(scene->getpBuild(1)->getChildByTag(CLMainSceneLayer::kHighlightTag)->isVisible());
    EXPECT_FALSE(scene->isTouchEnabled());
    EXPECT_EQ(scene->getnEnterSceneID(), 1);
    EXPECT_TRUE(manager()->hasSceneChangeFun());
    const Json::Value request = readRequest(7);
    EXPECT_EQ(request.get("storeNo", 0).asInt(), 2);
    // The highlight goes again 0.08 s later.
    advance(0.1f);
    EXPECT_FALSE(scene->getpBuild(1)->getChildByTag(CLMainSceneLayer::kHighlightTag)->isVisible());
    EXPECT_EQ(scene->getnSelectTag(), -1);
}

TEST_F(Map, AShelfListThatCannotBuildTheShelvesOpensTheDoorsAndTheCityTakesTapsAgain)
{
    const char* replies[] = {
        R"({"msgid":8,"result":0,"storeno":2})",                             // no shelves
        R"({"msgid":8,"result":0,"storeno":2,"shelfs":"seven"})",            // not a list
        R"({"msgid":8,"result":0,"storeno":2,"shelfs":[{"No":1},{"No":2}]})", // under seven entries
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        CLMainSceneLayer* scene = buildCity(2);
        ASSERT_NE(scene, nullptr);
        readRequest(161);
        const engine::Vec2 at = buildingPoint(1);
        touchDown(at.x, at.y);
        touchUp(at.x, at.y);
        readRequest(7);
        deliver(reply);
        // The shelves' pictures load first (their textures come from the loader thread).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (manager()->hasSceneChangeFun() && std::chrono::steady_clock::now() < deadline) {
            step(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_MainScene);
        EXPECT_FALSE(manager()->hasSceneChangeFun());
        EXPECT_NE(manager()->getpNetErrorLayer(), nullptr) << "the error panel says so";
        EXPECT_TRUE(scene->isTouchEnabled());
        manager()->SetNetErrorLayer(false);
        advance(0.2f);
        touchDown(at.x, at.y);
        touchUp(at.x, at.y);
        EXPECT_EQ(readRequest(7).get("storeNo", 0).asInt(), 2) << "a second tap asks again";
        manager()->RemoveJsonDataFromMsgID(8);
    }
}

TEST_F(Map, TappingALockedLotOnlyShowsTheLockTip)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    scene->getpMapLayer()->setPositionY(-300);
    const int tipsBefore = tipCount();
    const engine::Vec2 at = buildingPoint(2);
    tap(at.x, at.y);
    EXPECT_EQ(tipCount(), tipsBefore + 1);
    EXPECT_TRUE(scene->isTouchEnabled());
    EXPECT_EQ(scene->getnEnterSceneID(), 0);
    EXPECT_FALSE(manager()->hasSceneChangeFun());
    EXPECT_FLOAT_EQ(scene->getpBuild(2)->getScale(), 1.0f);
}

TEST_F(Map, TappingOpenGroundDoesNothing)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    engine::Log::startCapture();
    tap(40, 300);
    const std::string log = engine::Log::stopCapture();
    EXPECT_TRUE(scene->isTouchEnabled());
    EXPECT_EQ(scene->getnEnterSceneID(), 0);
    EXPECT_EQ(log.find("出错"), std::string::npos);
}

TEST_F(Map, TheSkyBuildingOpensThePvpHall)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    readRequest(161);
    engine::Sprite* sky = scene->getpSkyBuild();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getTag(), CLMainSceneLayer::kSkyBuildTag);
    const engine::Vec2 at = sky->getParent()->convertToWorldSpace(sky->getPosition());
    touchDown(at.x, at.y);
    EXPECT_EQ(scene->getnEnterSceneID(), 2);
    EXPECT_FALSE(scene->isTouchEnabled());
    EXPECT_TRUE(readRequest(301).isObject());
    touchUp(at.x, at.y);
}

TEST_F(Map, ABlockerOnTheParentFreezesTheMap)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    engine::Node* blocker = engine::Node::create();
    game()->addChild(blocker, 0, CLMainSceneLayer::kBlockerTag);
    scene->getpMapLayer()->setPositionY(-200);
    touchDown(320, 300);
    touchMove(320, 200);
    // The handler claimed the touch and did nothing with it.
    EXPECT_FLOAT_EQ(scene->getpMapLayer()->getPositionY(), -200 + 0);
    touchUp(320, 200);
}

} // namespace
} // namespace citytest

namespace citytest {
namespace {

TEST_F(Map, PicturesLoadedOpenTheSceneAskedFor)
{
    const struct {
        int enter;
        bool shelvesStored; // the shelves reply 8 is in the reply store
        int kind;           // the running scene's kind afterwards
    } cases[] = {{0, true, CLScene_MainScene},
                 {3, true, CLScene_MainScene},
                 {1, false, CLScene_MainScene}, // no shelves to show: the city stays
                 {1, true, CLScene_ShelfScene}};
    for (const auto& c : cases) {
        SCOPED_TRACE("nEnterSceneID " + std::to_string(c.enter));
        CLMainSceneLayer* scene = buildCity(1);
        ASSERT_NE(scene, nullptr);
        manager()->RemoveJsonDataFromMsgID(8);
        if (c.shelvesStored) {
            Json::Value reply(Json::objectValue);
            reply["msgid"] = 8;
            reply["storeno"] = 1;
            Json::Value shelfs(Json::arrayValue);
            for (int i = 0; i < 7; ++i) {
                Json::Value shelf(Json::objectValue);
                shelf["No"] = i + 1;
                shelf["ID"] = "shelf" + std::to_string(i + 1);
                shelf["Stars"] = 0;
                shelf["Style"] = i == 0 ? 1 : 0;
                shelf["bufftime"] = 0;
                shelfs.append(shelf);
            }
            reply["shelfs"] = shelfs;
            manager()->AddJsonDataToList(reply);
        }
        scene->setnEnterSceneID(c.enter);
        scene->AdvImageLoadEnd();
        step(0);
        EXPECT_EQ(manager()->GetRunningSceneKind(), c.kind);
    }
}

} // namespace
} // namespace citytest
