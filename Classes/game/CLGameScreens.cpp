/*
 * Fills the shared screen registry with makers, small functions that build a scene or a panel when
 * it is asked for, so registering creates no screen. A maker takes one int whose meaning depends
 * on the screen: a page, a shelf, a prop or card number, a flag, or nothing. Panels that show a
 * server reply read it from CLSceneManager by message number when they are opened, so the reply
 * has to be stored before that; without it their maker gives nullptr.
 */
#include "game/CLGameScreens.h"

#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "app/CLTopLayerScene.h"
#include "city/CLMainSceneLayer.h"
#include "city/CLShelfsSceneLayer.h"
#include "pve/CLFightPropItem.h"
#include "pve/CLPveSMangerLayer.h"
#include "pve/CLPveSceneLayer.h"
#include "pve/CLPveTopicLayer.h"
#include "pvp/CLPvpSceneLayer.h"
#include "prize/CLStampExamineLayer.h"
#include "shop/BuyMoneyLayer.h"
#include "shop/ShopLayer.h"
#include "services/GiftBagLayer.h"
#include "services/SystemInformationLayer.h"
#include "update/CLNetResource.h"

#include "protocol/MessageCatalogue.h"

namespace {

// The style of the shop manager's offer that the cool-down reply (30) opens.
constexpr int kCoolDownOfferStyle = 3;

void registerScenes(CLScreenRegistry* screens)
{
    screens->registerScene(CLScene_TopLayer, [](int) -> CLSceneLayer* { return CLTopLayerScene::create(); });
    screens->registerScene(CLScene_MainScene, [](int) -> CLSceneLayer* { return CLMainSceneLayer::create(); });
    screens->registerScene(CLScene_ShelfScene, [](int) -> CLSceneLayer* { return CLShelfsSceneLayer::create(); });
    // Here the int is a flag: 0 creates the scene with false, and any other value creates it with
    // true.
    screens->registerScene(CLScene_PveScene,
                           [](int shopManager) -> CLSceneLayer* { return CLPveSceneLayer::create(shopManager != 0); });
    screens->registerScene(CLScene_PvpScene, [](int) -> CLSceneLayer* { return CLPvpSceneLayer::create(); });
}

void registerPanels(CLScreenRegistry* screens)
{
    // The check is requested as soon as the node exists, before the caller has placed it anywhere.
    // A failed create is passed on as nullptr.
    screens->registerPanel(CLPanel_ResourceCheck, [](int) -> engine::Node* {
        CLNetResource* checker = CLNetResource::create();
        if (checker)
            checker->checkResourceRequest();
        return checker;
    });
    screens->registerPanel(CLPanel_CoolDownOffer, [](int shelfNo) -> engine::Node* {
        return CLPveSMangerLayer::create(shelfNo, kCoolDownOfferStyle);
    });
    screens->registerPanel(CLPanel_GiftBag, [](int) -> engine::Node* { return GiftBagLayer::create(); });
    screens->registerPanel(CLPanel_NewsTicker, [](int) -> engine::Node* { return SystemInformationLayer::create(); });
    // The shop and the real-money catalogue, from the reply the session has just stored.
    screens->registerPanel(CLPanel_Shop, [](int page) -> engine::Node* {
        // Looked up on each opening rather than at registration, so the panel shows the reply
        // stored at that moment.
        const Json::Value* catalogue = CLSceneManager::sharedSceneManager()->GetJsonDataFromMsgID(protocol::CMD_SHOPSHOW_REPLY);
        return catalogue ? ShopLayer::create(page, *catalogue) : nullptr;
    });
    screens->registerPanel(CLPanel_BuyMoney, [](int) -> engine::Node* {
        const Json::Value* push = CLSceneManager::sharedSceneManager()->GetJsonDataFromMsgID(protocol::CMD_RMBBUYCARD_REPLY);
        return push ? BuyMoneyLayer::create(*push) : nullptr;
    });
    screens->registerPanel(CLPanel_StampExamine, [](int) -> engine::Node* {
        const Json::Value* reply = CLSceneManager::sharedSceneManager()->GetJsonDataFromMsgID(protocol::CMD_PRIZEINFO_REPLY);
        return reply ? CLStampExamineLayer::create(*reply) : nullptr;
    });
    // Needs no stored reply: the layer is given an empty JSON object in place of question data.
    screens->registerPanel(CLPanel_DuelQuestionBoard, [](int) -> engine::Node* {
        return CLPveTopicLayer::create(Json::Value(Json::objectValue), false);
    });
    // Props and cards share one class. The last argument tells them apart, false for a prop number
    // and true for a card number, so the two makers must not be mixed up.
    screens->registerPanel(CLPanel_DuelPropItem, [](int propNo) -> engine::Node* {
        return CLFightPropItem::create(propNo, nullptr, nullptr, false);
    });
    screens->registerPanel(CLPanel_DuelCardItem, [](int cardNo) -> engine::Node* {
        return CLFightPropItem::create(cardNo, nullptr, nullptr, true);
    });
}

} // namespace

void CLGameScreens::RegisterAll()
{
    CLScreenRegistry* screens = CLScreenRegistry::sharedScreenRegistry();
    registerScenes(screens);
    registerPanels(screens);
}
