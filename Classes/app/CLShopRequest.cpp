/*
 * Sends the shop catalogue request after noting the wanted page in the scene manager, and tells an
 * open shop by a tagged child of the running scene.
 */
#include "app/CLShopRequest.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"

#include "protocol/MessageCatalogue.h"

namespace {

constexpr int kCurrencyPage = 2;

} // namespace

bool CLShopRequest::IsShopOpen()
{
    const CLSceneLayer* running = CLSceneManager::sharedSceneManager()->getpRunningScene();
    return running && running->getChildByTag(kShopPanelTag);
}

void CLShopRequest::Open(int page)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->setnSelectShop(page);
    manager->SetWaitNetLayer(true);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(protocol::CMD_SHOPSHOW, Json::Value(Json::objectValue));
}

void CLShopRequest::OpenForMoreCurrency()
{
    // A second request would change the stored page and raise the wait overlay while the shop is
    // open.
    if (IsShopOpen())
        return;
    Open(kCurrencyPage);
}
