// Shared set-up for the stage's tests: a fresh director on a 640 x 960 frame, the build's Resources
// (generated art, layouts and the sample data) as the resource root, the persistent game layer as
// the scene manager's parent, every screen of the game in the screen registry, a player with money,
// cards and two props, and the session's outbox, where every request the stage sends is read back.
#pragma once

#include "pve/CLFightPropItem.h"
#include "pve/CLPveGuide.h"
#include "pve/CLPveSceneLayer.h"
#include "pve/CLPveTopicLayer.h"

#include "app/CLAnimationManager.h"
#include "app/CLNetWorkManager.h"
#include "app/CLRealGameLayer.h"
#include "app/CLScreenRegistry.h"
#include "app/NoviceGuidelinesLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLUIHostApp.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/UserInfo.h"
#include "game/CLGameScreens.h"

#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/Ref.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/UILayer.h"
#include "support/GameStage.h"
#include "support/SessionOutbox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pvetest {

using Sent = testsupport::SentRequest;

class PveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        m_scene = testsupport::runEmptyScene(writable.path());
        CLUIHostApp::install();
        CLChangeString::sharedChangeString()->loadDefault();
        CLAnimationManager::sharedAnimationManager()->init();
        manager()->setisRookiePlayer(0);
        if (!dataLoaded()) {
            JsonDataManager::shardJDManager()->init();
            dataLoaded() = true;
        }
        m_game = testsupport::addGameLayer(m_scene);
        CLGameScreens::RegisterAll();
        sent.open();
        makePlayer(50);
    }
    void TearDown() override { resetAll(); }

    static bool& dataLoaded()
    {
        static bool loaded = false;
        return loaded;
    }

    static void resetAll()
    {
        // Armature files still being read finish first, so that the reset drops their callbacks.
        engine::ArmatureDataManager::getInstance().waitForLoads();
        CLNetWorkManager::shardNetWorkManager()->resetForTests();
        CLScreenRegistry::sharedScreenRegistry()->clear();
        CLUIHost::setSharedUIHost(nullptr);
        CLSceneManager::sharedSceneManager()->setisRookiePlayer(0);
        engine::Director::getInstance().reset();
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLPlayerManager::shardPlayerManager()->setpUserInfo(nullptr);
        testsupport::resetEngineCaches();
        engine::ArmatureDataManager::getInstance().reset();
    }

    // A player with `jetton` of the card currency, 500 money, store 1 and props 46 (x3) and 47 (x1).
    void makePlayer(int jetton)
    {
        Json::Value login;
        login["jetton"] = 500;
        login["moneys"] = jetton;
        CLPlayerManager::shardPlayerManager()->init(login);
        Json::Value items;
        Json::Value a;
        a["no"] = 46;
        a["num"] = 3;
        Json::Value b;
        b["no"] = 47;
        b["num"] = 1;
        items["playerprop"].append(a);
        items["playerprop"].append(b);
        user()->initUserCardInfo(items);
        user()->setnStoreNo(1);
    }

    // A stage of the shelf, built from a stored join reply, running as the scene.
    CLPveSceneLayer* makeStage(int shelfNo, bool smStyle = false, int goods = 3)
    {
        Json::Value join;
        join["msgid"] = 10;
        join["shelfno"] = shelfNo;
        for (int i = 0; i < goods; ++i)
            join["goods"].append(i + 1);
        manager()->AddJsonDataToList(join);
        CLPveSceneLayer* stage = CLPveSceneLayer::create(smStyle);
        manager()->ChangeScene(stage);
        step(0);
        return stage;
    }

    static Json::Value question(int index, const char* bank = "XW", int query = 1, int times = 10, int rights = 0)
    {
        Json::Value q;
        q["msgid"] = 12;
        q["index"] = index;
        q["catalog"] = bank;
        q["query"] = query;
        q["times"] = times;
        q["rights"] = rights;
        return q;
    }

    // The requests of one number, in order.
    std::vector<Json::Value> sentOf(int msgid) const { return sent.of(msgid); }

    // The novice guidance shown on the running scene, in the order of the tree: each hand's target
    // and text key.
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

    engine::Director& director() { return engine::Director::getInstance(); }
    CLSceneManager* manager() { return CLSceneManager::sharedSceneManager(); }
    UserInfo* user() { return CLPlayerManager::shardPlayerManager()->getpUserInfo(); }
    void step(float dt = 1.0f / 60.0f) { director().mainLoop(dt); }
    // A finger down and up at a point of the window, then one frame.
    void tap(const engine::Vec2& at)
    {
        engine::TouchDispatcher& touches = director().getTouchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
        step();
    }
    // A tap on the centre of a node.
    void tapNode(engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }
    // Whole seconds of virtual time in fixed steps.
    void advance(float seconds)
    {
        const int steps = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < steps; ++i)
            step(1.0f / 60.0f);
    }

    testsupport::SessionOutbox sent;
    testsupport::TempFolder writable{"pve"};
    engine::Scene* m_scene = nullptr;  // owned by the director
    CLRealGameLayer* m_game = nullptr; // child of the scene
};

} // namespace pvetest
