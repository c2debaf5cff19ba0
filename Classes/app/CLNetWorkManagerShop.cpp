// The session's handlers of the shop and payment messages: the catalogue opens the shop panel
// (made by the screen registry), a purchase updates the balances and the holding before the open
// shop shows it, the real-money catalogue push opens its layer, and the payment order and its
// confirmation go to the open shop, which finds its real-money buy layer. The wait overlay goes
// after each (HidesWaitOverlay).
#include "app/CLNetWorkManager.h"

#include "app/CLNetMessageTarget.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "data/CLPlayerManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

using namespace protocol;

namespace {

constexpr int kShopPanelTag = 1002;
constexpr int kShopPanelZOrder = 10;
constexpr int kBuyMoneyTag = 1007;
constexpr int kBuyMoneyZOrder = 10;

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

} // namespace

CLNetMessageTarget* CLNetWorkManager::OpenShopPanel()
{
    CLSceneLayer* running = scenes()->getpRunningScene();
    if (!running)
        return nullptr;
    return dynamic_cast<CLNetMessageTarget*>(running->getChildByTag(kShopPanelTag));
}

void CLNetWorkManager::OnShopShowReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    CLSceneLayer* running = manager->getpRunningScene();
    if (!running) {
        engine::logWarning("shop: a catalogue with no scene to show it on; dropped");
        return;
    }
    // The panel copies the catalogue from the store and the store lets it go.
    manager->AddJsonDataToList(body);
    // A second catalogue while a shop shows replaces that shop.
    if (running->getChildByTag(kShopPanelTag))
        running->removeChildByTag(kShopPanelTag, true);
    engine::Node* shop = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_Shop, manager->getnSelectShop());
    manager->RemoveJsonDataFromMsgID(CMD_SHOPSHOW_REPLY);
    if (!shop)
        return;
    shop->setPosition(0, -engine::Director::getInstance().getWinSize().height);
    running->addChild(shop, kShopPanelZOrder, kShopPanelTag);
}

void CLNetWorkManager::OnShopBuyReply(const Json::Value& body)
{
    // 1. The open shop shows the goods (the profile is updated first, so what it shows is current).
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    if (user) {
        // 2. The wire's names cross the profile's, as in the money update.
        user->setJetton(asIntModestyle(memberOf(body, "moneys")));
        user->setMoneys(asIntModestyle(memberOf(body, "jetton")));
        // 3. "num" is the new total of the item, not what was bought.
        if (body.isMember("no"))
            user->updateBoughtItem(asIntModestyle(body["no"]), asIntModestyle(memberOf(body, "num")));
        else
            engine::logWarning("shop: a purchase reply without \"no\"; no holding changed");
    } else {
        engine::logWarning("shop: a purchase reply before any login reply; the profile is not updated");
    }
    if (CLNetMessageTarget* shop = OpenShopPanel())
        shop->OnNetMessage(CMD_SHOPBUY_REPLY, body);
    // 4. The balance bars of the city, the shelves or the PvP lobby.
    if (!HandToScene(CLScene_MainScene, CMD_WEALTH_REPLY, body) && !HandToScene(CLScene_ShelfScene, CMD_WEALTH_REPLY, body))
        HandToScene(CLScene_PvpScene, CMD_WEALTH_REPLY, body);
}

void CLNetWorkManager::OnRmbBuyCard(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    CLSceneLayer* running = manager->getpRunningScene();
    if (!running) {
        engine::logWarning("shop: a real-money catalogue with no scene to show it on; dropped");
        return;
    }
    manager->AddJsonDataToList(body);
    if (running->getChildByTag(kBuyMoneyTag))
        running->removeChildByTag(kBuyMoneyTag, true);
    engine::Node* layer = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_BuyMoney);
    manager->RemoveJsonDataFromMsgID(CMD_RMBBUYCARD_REPLY);
    if (layer)
        running->addChild(layer, kBuyMoneyZOrder, kBuyMoneyTag);
}

void CLNetWorkManager::OnPayOrderReply(const Json::Value& body)
{
    if (CLNetMessageTarget* shop = OpenShopPanel())
        shop->OnNetMessage(CMD_PAYORDER_REPLY, body);
    else
        engine::logInfo("payment: an order came after the shop closed; it is not paid");
}

void CLNetWorkManager::OnPayOrderOkReply(const Json::Value& body)
{
    if (CLNetMessageTarget* shop = OpenShopPanel()) {
        shop->OnNetMessage(CMD_PAYORDER_OK_REPLY, body);
        return;
    }
    // The server credited the order; the new balance comes with the money update.
    engine::logInfo("payment: order %s confirmed after the shop closed; no tip",
                    asStringModeStyle(memberOf(body, "oid")).c_str());
}
