// Shared set-up for the session and dispatcher tests: a fresh director running an empty scene with a
// persistent game layer as the scene manager's parent node, the build's Resources folder, a scratch
// writable folder, and a tiny loopback peer of the test's own that the session connects to, so
// that every message reaches the dispatcher through a real connection and its receive thread.
#pragma once

#include "app/CLRealGameLayer.h"
#include "app/CLSceneLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "net/CLHostBridge.h"
#include "app/CLNetWorkManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "support/GameStage.h"
#include "support/LoopbackPeer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace sessiontest {

// The tiny peer the session connects to (port picked by the OS), one connection at a time.
using testsupport::LoopbackPeer;

// A scene layer of a given kind, standing in for the screens of later issues.
class KindLayer : public CLSceneLayer {
public:
    static KindLayer* create(int kind)
    {
        auto* layer = new KindLayer();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->setnCTIndex(kind);
        layer->autorelease();
        return layer;
    }

    // What the dispatcher handed this scene, in order.
    void OnNetMessage(int msgid, const Json::Value& body) override { received.push_back({msgid, body}); }
    std::vector<int> receivedIds() const
    {
        std::vector<int> ids;
        for (const auto& message : received)
            ids.push_back(message.first);
        return ids;
    }

    std::vector<std::pair<int, Json::Value>> received;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        m_scene = testsupport::runEmptyScene(writable.path());
        CLChangeString::sharedChangeString()->loadDefault();
        m_game = testsupport::addGameLayer(m_scene);
        JsonDataManager::shardJDManager()->setsLoginUrl("127.0.0.1");
        JsonDataManager::shardJDManager()->setnLoginPort(peer.port());
    }
    void TearDown() override { resetAll(); }

    static void resetAll()
    {
        CLNetWorkManager::shardNetWorkManager()->resetForTests();
        engine::Director::getInstance().reset();
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLScreenRegistry::sharedScreenRegistry()->clear();
        CLHostBridge::sharedHostBridge()->reset();
        CLPlayerManager::shardPlayerManager()->setpUserInfo(nullptr);
        JsonDataManager* data = JsonDataManager::shardJDManager();
        data->setsQihuAgentUId("");
        data->setsPlayerAccount("");
        data->setsPlayerPasswoed("");
        data->setnPlatformId(1);
        engine::MainThreadQueue::getInstance().drain();
        testsupport::resetEngineCaches();
    }

    engine::Director& director() { return engine::Director::getInstance(); }
    CLSceneManager* manager() { return CLSceneManager::sharedSceneManager(); }
    CLNetWorkManager* session() { return CLNetWorkManager::shardNetWorkManager(); }
    CLRealGameLayer* game() { return m_game; }
    void step(float dt = 1.0f / 60.0f) { director().mainLoop(dt); }

    // The session connects to the peer, which accepts.
    void connect()
    {
        ASSERT_TRUE(session()->Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.accept());
    }
    // Waits until the receive thread has queued `count` commands.
    bool waitQueued(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            CClientSocket* socket = session()->getpClientSocket();
            if (socket && socket->getRecvQueueSize() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    size_t queued() const
    {
        CClientSocket* socket = CLNetWorkManager::shardNetWorkManager()->getpClientSocket();
        return socket ? socket->getRecvQueueSize() : 0;
    }
    // Sends one body from the peer and runs one dispatch step once it has arrived.
    void deliver(const std::string& body)
    {
        ASSERT_TRUE(peer.writeFrame(body));
        ASSERT_TRUE(waitQueued(1)) << body;
        session()->RecvNetMessage();
    }
    void deliver(const char* body) { deliver(std::string(body)); }
    void deliver(const Json::Value& body) { deliver(writeWireJson(body)); }

    // The session builds a stand-in city (a scene layer of kind 3) wherever it would build the
    // city, counting the builds in `cities`, which must outlive the session's use of it.
    void countCityBuilds(int& cities)
    {
        CLScreenRegistry::sharedScreenRegistry()->registerScene(CLScene_MainScene, [&cities](int) -> CLSceneLayer* {
            ++cities;
            return KindLayer::create(CLScene_MainScene);
        });
    }

    // A running scene layer of the kind (the stand-in for a later screen).
    KindLayer* runSceneOfKind(int kind)
    {
        KindLayer* layer = KindLayer::create(kind);
        manager()->ChangeScene(layer);
        step(0);
        return layer;
    }
    int dialogCount() const
    {
        int n = 0;
        for (engine::Node* child : m_game->getChildren())
            if (child->getTag() == CLNetWorkManager::kDialogTag)
                ++n;
        return n;
    }

    testsupport::TempFolder writable{"session"};
    LoopbackPeer peer;
    engine::Scene* m_scene = nullptr;   // owned by the director
    CLRealGameLayer* m_game = nullptr;  // owned by the scene
};

} // namespace sessiontest
