// Shared set-up of the stamp examination's tests: the PvP screens' fixture (every screen registered,
// a logged-in player, the session's outbox, the dispatcher fed directly) on the test frame of this
// run, a stand-in stage scene to open the examination over, reply 88 as the server sends it, and
// lookups of what the layer shows.
#pragma once

#include "../pvp/PvpFixture.h"

#include "prize/CLStampExamineLayer.h"
#include "prize/PrizeTabview.h"

namespace prizetest {

class PrizeTest : public pvptest::PvpTest {
protected:
    void SetUp() override
    {
        const engine::Size frame = testsupport::testFrame();
        setUpOn(pvptest::Frame{static_cast<int>(frame.width), static_cast<int>(frame.height)});
    }

    // A running scene of the stage's kind with nothing on it: the examination does not look below.
    CLSceneLayer* enterStage()
    {
        CLSceneLayer* stage = CLSceneLayer::create();
        stage->setnCTIndex(CLScene_PveScene);
        manager()->ChangeScene(stage);
        step();
        return stage;
    }

    // The first stamp of the sample data.
    static const YinHuaInfo& stamp() { return *JsonDataManager::shardJDManager()->getYinHuaTable().begin()->second; }

    // Reply 88 for the first stamp, with the keys the reference server always sends; the held
    // stamps are left out.
    static Json::Value reply()
    {
        Json::Value body(Json::objectValue);
        body["msgid"] = 88;
        body["result"] = 0;
        body["no"] = stamp().getnSYS_No();
        body["shelfno"].append(1);
        body["hallno"] = 1;
        body["site"] = "http://127.0.0.1:17080/exchange";
        body["excterminal"] = Json::Value(Json::arrayValue);
        body["exccode"] = Json::Value(Json::arrayValue);
        return body;
    }

    // The examination shown on the running scene, or null.
    CLStampExamineLayer* examination() const
    {
        CLSceneLayer* running = manager()->getpRunningScene();
        if (!running)
            return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* layer = dynamic_cast<CLStampExamineLayer*>(child))
                return layer;
        return nullptr;
    }
    CLStampExamineLayer* open(const Json::Value& body = reply())
    {
        deliver(body);
        step();
        return examination();
    }

    static std::string str(const char* key) { return CLChangeString::sharedChangeString()->GetChangeString(key); }
    static std::string textOf(const engine::LabelTTF* label) { return label ? label->getString() : "<none>"; }

    // A length on this frame in reference units.
    float toRef(float value) const { return value * director().getContentScaleFactor(); }
};

} // namespace prizetest
