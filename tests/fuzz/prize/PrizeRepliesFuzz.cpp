// The stamp examination with any received body as reply 88, over a stage-kind scene and over a
// PvP-kind scene, each of its buttons and links pressed, then the same body as the platform login
// reply (152), all through the dispatcher. None may crash or throw, whatever the fields hold. The
// game around it (director, game layer, sample data, every screen registered, a player with a
// phone, a host that has every method) is made once; each body gets new scenes. Requests go nowhere.
#include "prize/CLStampExamineLayer.h"
#include "prize/PrizeTabview.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"
#include "net/CLHostBridge.h"
#include "net/HostPlatform.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "support/FuzzGame.h"
#include "support/GameStage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class AnyHost : public HostPlatform {
public:
    bool hasMethod(const HostMethod& /*method*/) const override { return true; }
    void callVoidMethod(const HostMethod& /*method*/, const std::vector<HostValue>& /*args*/) override {}
    bool callGetInstance(const HostMethod& /*method*/) override { return true; }
};

void setUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Json::Value login;
    login["userid"] = "u1";
    login["mphone"] = "13800000000";
    testsupport::startFuzzGame("prize-fuzz", login);
    static AnyHost host;
    CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
}

CLStampExamineLayer* examination()
{
    CLSceneLayer* running = CLSceneManager::sharedSceneManager()->getpRunningScene();
    if (!running)
        return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* layer = dynamic_cast<CLStampExamineLayer*>(child))
            return layer;
    return nullptr;
}

// The links, then one of the ways out: to the PvP hall or to the city.
void pressEverything(CLStampExamineLayer* layer, bool toTheHall)
{
    if (PrizeTabview* details = layer->getpTabview()) {
        details->OpenGoodsExplain();
        details->OpenExchangeTerminal();
        details->OpenUrl();
    }
    if (toTheHall)
        layer->JumpFightCene(nullptr);
    else
        layer->JumpMainscene(nullptr);
}

using testsupport::deliverAs;
using testsupport::step;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    Json::Value body;
    if (!parseJsonText(std::string(reinterpret_cast<const char*>(data), size), body))
        return 0;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    for (int kind : {CLScene_PveScene, CLScene_PvpScene}) {
        CLSceneLayer* scene = CLSceneLayer::create();
        scene->setnCTIndex(kind);
        manager->ChangeScene(scene);
        deliverAs(88, body);
        step(1);
        // Held here: the way out may replace the scene that holds the layer.
        if (engine::RefPtr<CLStampExamineLayer> layer = examination()) {
            pressEverything(layer.get(), kind == CLScene_PveScene);
            deliverAs(152, body);
            step(1);
            manager->CancelSceneChange();
            layer->closeBtn(nullptr);
        }
        step(1);
    }
    manager->SetWaitNetLayer(false);
    manager->ChangeScene(CLSceneLayer::create());
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
