// The shop with any received body as each of its messages: the catalogue (106) on every page with
// every goods touched, the purchase reply (108), the payment order (122) with the real-money buy
// layer open, the host's payment callback, the confirmation (124) and the real-money catalogue
// (110), each through the dispatcher. None may crash or throw, whatever the fields hold. The game
// around it (director, game layer, sample data, every screen registered, a player, a host that
// has every payment method) is made once; each body gets a new city-kind scene. Requests go nowhere.
#include "shop/MiBiBuyLayer.h"
#include "shop/ShopBuyLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopPages.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "data/JsonModeStyle.h"
#include "net/CLHostBridge.h"
#include "net/HostPlatform.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "support/FuzzGame.h"
#include "support/GameStage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class PaymentHost : public HostPlatform {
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
    login["jetton"] = 5000;
    login["moneys"] = 50;
    testsupport::startFuzzGame("shop-fuzz", login);
    static PaymentHost host;
    CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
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
    CLSceneLayer* scene = CLSceneLayer::create();
    scene->setnCTIndex(CLScene_MainScene);
    manager->ChangeScene(scene);

    // Every page of the catalogue, every goods touched, each buy layer confirmed.
    for (int page = 1; page <= 4; ++page) {
        manager->setnSelectShop(page);
        deliverAs(106, body);
        step(2);
        ShopLayer* shop = ShopLayer::current();
        if (!shop || !shop->getpCurPage())
            continue;
        for (int i = 0; i < 6; ++i) {
            shop->getpCurPage()->touchGoods(i);
            if (auto* buy = dynamic_cast<ShopBuyLayer*>(manager->getpRunningScene()->getChildByTag(ShopBuyLayer::kLayerTag))) {
                buy->plusBtnCall(nullptr);
                buy->confirmBtnCall(nullptr);
            }
            if (MiBiBuyLayer* real = MiBiBuyLayer::current()) {
                real->confirmBtnCall();
                deliverAs(122, body);
                CLHostBridge::sharedHostBridge()->deliverPaySuccess(1, "ok");
                step(1);
                deliverAs(124, body);
                if ((real = MiBiBuyLayer::current()) != nullptr)
                    real->canceBtnCall();
            }
        }
        deliverAs(108, body);
        step(1);
    }
    deliverAs(110, body);
    step(4);
    manager->SetWaitNetLayer(false);
    manager->ChangeScene(CLSceneLayer::create());
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
