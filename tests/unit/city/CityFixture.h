// Shared set-up of the city's tests: the session fixture (a director on a 640 x 960 frame, the
// build's Resources, a scratch writable folder, a loopback peer the session is connected to), the
// toolkit's host, the static data, every screen in the screen registry, a logged-in player and a store list.
#pragma once

#include "../../integration/session/SessionFixture.h"

#include "app/CLUIHostApp.h"
#include "city/CLMainSceneLayer.h"
#include "Common/TiShiLayer.h"
#include "game/CLGameScreens.h"

#include "engine/Touch.h"

#include <json/reader.h>

namespace citytest {

class CityTest : public sessiontest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        CLUIHostApp::install();
        JsonDataManager::shardJDManager()->init();
        CLGameScreens::RegisterAll();
        connect();
        login();
    }

    void login()
    {
        Json::Value reply(Json::objectValue);
        reply["userid"] = "u1";
        reply["username"] = "Tester";
        reply["jetton"] = 1200;
        reply["moneys"] = 35;
        reply["recflg"] = 1;
        CLPlayerManager::shardPlayerManager()->init(reply);
    }

    // Push 6 with six stores, the first `unlocked` of them open; the dispatcher builds the city.
    CLMainSceneLayer* buildCity(int unlocked, int newbie = 1)
    {
        manager()->setnewbie(newbie);
        Json::Value push(Json::objectValue);
        push["msgid"] = 6;
        push["result"] = 0;
        Json::Value stores(Json::arrayValue);
        for (int i = 0; i < 6; ++i) {
            Json::Value store(Json::objectValue);
            store["No"] = i + 1;
            store["ID"] = "store" + std::to_string(i + 1);
            store["Locked"] = i < unlocked ? 0 : 1;
            stores.append(store);
        }
        push["stores"] = stores;
        deliver(push);
        step(0);
        // The sign-in request's wait overlay goes with its reply, which these tests do not send.
        manager()->SetWaitNetLayer(false);
        return city();
    }
    // A city built directly with this count of open stores (the store list of push 6 sets at least 1).
    CLMainSceneLayer* cityWithLock(int unlocked)
    {
        manager()->setnewbie(1);
        manager()->setnShopLock(unlocked);
        CLMainSceneLayer* scene = CLMainSceneLayer::create();
        if (scene)
            manager()->ChangeScene(scene);
        step(0);
        manager()->SetWaitNetLayer(false);
        return city();
    }
    CLMainSceneLayer* city() { return dynamic_cast<CLMainSceneLayer*>(manager()->getpRunningScene()); }

    // The next frame the session sent with this message number (others before it are skipped).
    Json::Value readRequest(int msgid)
    {
        for (int i = 0; i < 20; ++i) {
            const std::string frame = peer.readFrame();
            if (frame.empty())
                break;
            Json::Value body;
            Json::CharReaderBuilder builder;
            std::string errors;
            std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            if (!reader->parse(frame.data(), frame.data() + frame.size(), &body, &errors))
                continue;
            if (body.get("msgid", 0).asInt() == msgid)
                return body;
        }
        return Json::Value();
    }

    void touchDown(float x, float y) { director().dispatchTouchBegan(1, engine::Vec2(x, y)); }
    void touchMove(float x, float y) { director().dispatchTouchMoved(1, engine::Vec2(x, y)); }
    void touchUp(float x, float y) { director().dispatchTouchEnded(1, engine::Vec2(x, y)); }
    void tap(float x, float y)
    {
        touchDown(x, y);
        touchUp(x, y);
    }
    void tapNode(engine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(0, 0));
        tap(at.x, at.y);
    }
    // The window point at the centre of a building.
    engine::Vec2 buildingPoint(int slot)
    {
        engine::Sprite* building = city()->getpBuild(slot);
        const engine::Size size = building->getContentSize();
        return building->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            step(1.0f / 60);
    }
    int tipCount() { return countTips(m_scene); }
    static int countTips(engine::Node* node)
    {
        int n = dynamic_cast<TiShiLayer*>(node) ? 1 : 0;
        for (engine::Node* child : node->getChildren())
            n += countTips(child);
        return n;
    }
};

} // namespace citytest
