// Shared set-up of the PvP screens' tests: a fresh director on a portrait frame (the 640 x 960
// reference screen, or a 720 x 1280 one with its content scale factor), the build's Resources
// (generated art and the sample data) as the resource root, the persistent game layer as the scene
// manager's parent, every screen of the game registered, a logged-in player, and the session's
// outbox, where every request is read back. Server messages go through the dispatcher itself
// (DispatchBody), as a received frame's body would.
#pragma once

#include "pvp/CLPvpReady.h"
#include "pvp/CLPvpSceneLayer.h"
#include "pvp/CLPvpWaitRivalLayer.h"
#include "pvp/CLPvpingLayer.h"
#include "pvp/FightBackPackLayer.h"
#include "pvp/FightItemPage.h"
#include "pvp/RankingList.h"

#include "app/AppDelegate.h"
#include "app/CLAnimationManager.h"
#include "app/CLFadeColorLayer.h"
#include "app/CLNetWorkManager.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "app/CLUIHostApp.h"
#include "app/CLWaitNetLayer.h"
#include "app/GirlGuidelinesLayer.h"
#include "app/NoviceGuidelinesLayer.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/CLLoadImageManager.h"
#include "Common/TiShiLayer.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"
#include "game/CLGameScreens.h"

#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "support/GameStage.h"
#include "support/SessionOutbox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pvptest {

struct Frame {
    int width;
    int height;
};
inline std::string frameName(const ::testing::TestParamInfo<Frame>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
// The two screens every screen test runs on: the reference one and a taller, wider phone.
inline const std::vector<Frame>& frames()
{
    static const std::vector<Frame> all = {{640, 960}, {720, 1280}};
    return all;
}

class PvpTest : public ::testing::Test {
protected:
    void SetUp() override { setUpOn(Frame{640, 960}); }
    void TearDown() override { resetAll(); }

    void setUpOn(const Frame& frame)
    {
        resetAll();
        m_scene = testsupport::runEmptyScene(writable.path());
        // The start-up's own sizing for this frame: design size = frame, and its scale factor.
        engine::Director& d = director();
        const engine::Size size(static_cast<float>(frame.width), static_cast<float>(frame.height));
        d.setFrameSize(size);
        d.setDesignResolutionSize(size.width, size.height, engine::ResolutionPolicy::NoBorder);
        d.setGlobalSceneSize(size);
        d.setContentScaleFactor(AppDelegate::ContentScaleFactorFor(size));
        manager()->setdAspectRatio(size.height / size.width);
        CLUIHostApp::install();
        CLChangeString::sharedChangeString()->loadDefault();
        CLAnimationManager::sharedAnimationManager()->init();
        if (!dataLoaded()) {
            JsonDataManager::shardJDManager()->init();
            dataLoaded() = true;
        }
        m_game = CLRealGameLayer::create(size.width, size.height);
        m_scene->addChild(m_game, 1, CLRealGameLayer::kTag);
        manager()->setpParentNode(m_game);
        CLGameScreens::RegisterAll();
        sent.open();
        login();
    }

    static bool& dataLoaded()
    {
        static bool loaded = false;
        return loaded;
    }

    static void resetAll()
    {
        engine::ArmatureDataManager::getInstance().waitForLoads();
        CLNetWorkManager::shardNetWorkManager()->resetForTests();
        CLScreenRegistry::sharedScreenRegistry()->clear();
        CLUIHost::setSharedUIHost(nullptr);
        engine::Director::getInstance().reset();
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLLoadImageManager::shardLIManager()->reset();
        CLPlayerManager::shardPlayerManager()->setpUserInfo(nullptr);
        testsupport::resetEngineCaches();
        engine::ArmatureDataManager::getInstance().reset();
    }

    void login()
    {
        Json::Value reply(Json::objectValue);
        reply["userid"] = "u1";
        reply["username"] = "Tester";
        reply["jetton"] = 1200;
        reply["moneys"] = 35;
        CLPlayerManager::shardPlayerManager()->init(reply);
        user()->setUserNo(7);
    }

    // A hall list with the "num" of each hall.
    static Json::Value hallList(std::vector<int> nums = {3, 3, 3, 3, 3})
    {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 302;
        reply["result"] = 0;
        for (int num : nums) {
            Json::Value hall(Json::objectValue);
            hall["num"] = num;
            reply["halls"].append(hall);
        }
        return reply;
    }
    // The rooms of a hall (reply 32).
    static Json::Value rooms(int hallNo, int rno0 = 11, int rno1 = 12)
    {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 32;
        reply["result"] = 0;
        reply["no"] = hallNo;
        for (int rno : {rno0, rno1}) {
            Json::Value room(Json::objectValue);
            room["rno"] = rno;
            reply["grooms"].append(room);
        }
        for (int g : {3, 4})
            reply["gdsno"].append(g);
        return reply;
    }
    static Json::Value pairPush(const std::string& name = "Rival")
    {
        Json::Value push(Json::objectValue);
        push["msgid"] = 46;
        push["result"] = 0;
        push["opponent"]["name"] = name;
        push["opponent"]["sculpture"] = "";
        return push;
    }

    // The PvP scene running, with the hall list applied, and one frame later.
    CLPvpSceneLayer* enterLobby(const Json::Value& halls = hallList())
    {
        CLPvpSceneLayer* scene = CLPvpSceneLayer::create();
        if (!scene)
            return nullptr;
        manager()->ChangeScene(scene);
        if (CLPvpReady* ready = scene->getReady())
            ready->SetRoom(halls);
        step(0);
        // The lobby's announcement (47) and its item request (101, 0.2 s later) leave the wait
        // overlay up until the item lists come.
        advance(0.25f);
        answered();
        return scene;
    }
    CLPvpSceneLayer* pvpScene() const
    {
        return dynamic_cast<CLPvpSceneLayer*>(CLSceneManager::sharedSceneManager()->getpRunningScene());
    }
    CLPvpReady* lobby() const
    {
        CLPvpSceneLayer* scene = pvpScene();
        return scene ? scene->getReady() : nullptr;
    }

    // A server message, as the dispatcher takes it from the connection.
    void deliver(const Json::Value& body) { CLNetWorkManager::shardNetWorkManager()->DispatchBody(writeWireJson(body)); }

    // Owned items as reply 49 gives them.
    static Json::Value backpack(int cards, int props, int roles)
    {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 49;
        reply["result"] = 0;
        for (int i = 0; i < cards; ++i) {
            Json::Value card(Json::objectValue);
            card["No"] = i + 1;
            card["Number"] = std::to_string(i + 2);
            reply["ucard"].append(card);
        }
        for (int i = 0; i < props; ++i) {
            Json::Value prop(Json::objectValue);
            prop["No"] = 46 + i;
            prop["Number"] = "3";
            reply["uprop"].append(prop);
        }
        for (int i = 0; i < roles; ++i) {
            Json::Value role(Json::objectValue);
            role["No"] = 51 + i;
            role["Number"] = "1";
            role["limit"] = i == 0 ? 3 : 0;
            reply["urole"].append(role);
        }
        return reply;
    }

    // The server has answered: the wait overlay is gone, as after any reply that hides it.
    void answered() { manager()->SetWaitNetLayer(false); }

    // The requests of one number, in order.
    std::vector<Json::Value> sentOf(int msgid) const { return sent.of(msgid); }

    // The novice guidance shown under the game layer: each hand's target and text key.
    std::vector<std::pair<engine::Node*, std::string>> guides() const
    {
        std::vector<std::pair<engine::Node*, std::string>> out;
        collectGuides(m_scene, out);
        return out;
    }
    static void collectGuides(engine::Node* node, std::vector<std::pair<engine::Node*, std::string>>& out)
    {
        if (auto* guide = dynamic_cast<NoviceGuidelinesLayer*>(node))
            out.emplace_back(guide->getpTarget(), guide->getTextKey());
        for (engine::Node* child : node->getChildren())
            collectGuides(child, out);
    }
    // The texts of the tips shown, in tree order.
    std::vector<std::string> tips() const
    {
        std::vector<std::string> out;
        collectTips(m_scene, out);
        return out;
    }
    static void collectTips(engine::Node* node, std::vector<std::string>& out)
    {
        if (auto* tip = dynamic_cast<TiShiLayer*>(node))
            out.push_back(tip->getLabel() ? tip->getLabel()->getString() : std::string());
        for (engine::Node* child : node->getChildren())
            collectTips(child, out);
    }
    bool waitShown() const
    {
        CLWaitNetLayer* wait = CLSceneManager::sharedSceneManager()->getpWaitNetLayer();
        return wait && wait->isVisible();
    }

    // A point given in percent of the screen.
    engine::Vec2 percent(float x, float y) const
    {
        return CLSceneManager::GetProportionPon2(director().getWinSize(), x, y);
    }
    // A node's anchor point in the window.
    static engine::Vec2 worldOf(const engine::Node* node)
    {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    static float refUnits(float value)
    {
        return value / engine::Director::getInstance().getContentScaleFactor();
    }

    engine::Director& director() const { return engine::Director::getInstance(); }
    CLSceneManager* manager() const { return CLSceneManager::sharedSceneManager(); }
    UserInfo* user() const { return CLPlayerManager::shardPlayerManager()->getpUserInfo(); }
    void step(float dt = 1.0f / 60.0f) { director().mainLoop(dt); }
    void advance(float seconds)
    {
        const int steps = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < steps; ++i)
            step(1.0f / 60.0f);
    }
    // A finger down and up at a point of the window, then one frame.
    void tap(const engine::Vec2& at)
    {
        engine::TouchDispatcher& touches = director().getTouchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
        step();
    }
    // A tap on a button (its picture is centred on its position).
    void tapButton(const engine::Node* button)
    {
        ASSERT_NE(button, nullptr);
        tap(worldOf(button));
    }

    testsupport::SessionOutbox sent;
    testsupport::TempFolder writable{"pvp"};
    engine::Scene* m_scene = nullptr;  // owned by the director
    CLRealGameLayer* m_game = nullptr; // child of the scene
};

// The same on each of the two screens.
class PvpScreenTest : public PvpTest, public ::testing::WithParamInterface<Frame> {
protected:
    void SetUp() override { setUpOn(GetParam()); }
};

} // namespace pvptest
