#include "app/CLTopLayerScene.h"

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "app/CLSoundManager.h"
#include "Common/CLChangeString.h"
#include "Common/DlgLayerBtnA.h"
#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"
#include "net/CLHostBridge.h"
#include "app/CLNetWorkManager.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"


CLTopLayerScene* CLTopLayerScene::create()
{
    auto* scene = new CLTopLayerScene();
    return engine::finishCreate(scene, scene->init());
}

bool CLTopLayerScene::init()
{
    if (!CLSceneLayer::init())
        return false;
    build();
    return true;
}

void CLTopLayerScene::build()
{
    // Built again when the network comes back; the earlier nodes go first.
    m_building = true;
    removeAllChildrenWithCleanup(true);

    // 1. The size of the whole scene.
    const engine::Size size = engine::Director::getInstance().getGlobalSceneSize();
    setContentSize(size);

    // 2. The background, centred.
    engine::Sprite* background = engine::Sprite::create(kBackground);
    if (background) {
        background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background, 0);
    } else {
        engine::logWarning("login: %s is missing", kBackground);
    }

    // 3. The data version.
    CLChangeString* strings = CLChangeString::sharedChangeString();
    const std::string& version = JsonDataManager::shardJDManager()->getsCurVersion();
    if (engine::LabelTTF* label = engine::LabelTTF::create(version, strings->GetTTFName(2), refUnits(20))) {
        label->setColor(engine::Color3B(70, 27, 0));
        label->setPosition(CLSceneManager::GetProportionPon2(size, 12, 99));
        addChild(label, 1);
    }

    // 4. The start picture, on the background.
    if (background) {
        if (engine::Sprite* start = engine::Sprite::create(kStartPicture)) {
            start->setScale(0.7f);
            start->setPosition(size.width / 2, size.height * 0.13f);
            background->addChild(start, 1);
        }
    }

    // 5. Scene kind and the network facts.
    setnCTIndex(CLScene_TopLayer);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    getLoginGameInfo();

    // 6. An account file that cannot be read is kept, not replaced; the player hears of it before a
    //    login makes a new guest.
    showAccountNotice();

    // 7. With a network the resource check; without, a dialog that asks again.
    m_building = false;
    if (CLHostBridge::sharedHostBridge()->getnNetworkType() != 0) {
        wangluo();
        return;
    }
    DlgLayerBtnA* dialog =
        DlgLayerBtnA::createBtn(strings->GetChangeString("queren"), strings->GetChangeString("NetworkFailed"));
    if (!dialog) {
        engine::logError("login: the network dialog could not be made");
        return;
    }
    dialog->pOkBtn->setClickHandler<CLTopLayerScene>(this, &CLTopLayerScene::getLoginGameInfo);
    addChild(dialog, kNetworkDialogZOrder, kNetworkDialogTag);
}

void CLTopLayerScene::showAccountNotice()
{
    if (!JsonDataManager::shardJDManager()->AccountFileIsUnreadable())
        return;
    engine::logWarning("login: the account file cannot be read; it is kept, and a login goes on as a new guest");
    CLChangeString* strings = CLChangeString::sharedChangeString();
    DlgLayerBtnA* dialog =
        DlgLayerBtnA::createBtn(strings->GetChangeString("queren"), strings->GetChangeString("AccountUnreadable"));
    if (!dialog) {
        engine::logError("login: the account notice could not be made");
        return;
    }
    dialog->pOkBtn->setClickHandler<CLTopLayerScene>(this, &CLTopLayerScene::closeAccountNotice);
    addChild(dialog, kAccountDialogZOrder, kAccountDialogTag);
}

void CLTopLayerScene::closeAccountNotice(engine::Node* /*sender*/)
{
    removeChildByTag(kAccountDialogTag, true);
}

void CLTopLayerScene::getLoginGameInfo()
{
    CLHostBridge* host = CLHostBridge::sharedHostBridge();
    const bool called = host->getLoginGameInfo();
    engine::logInfo("login: getLoginGameInfo %s", called ? "called" : "is not offered by the host");
    if (m_building || host->getnNetworkType() == 0 || !getChildByTag(kNetworkDialogTag))
        return;
    removeChildByTag(kNetworkDialogTag, true);
    build();
}

void CLTopLayerScene::wangluo()
{
    VersionsUpdate();
}

void CLTopLayerScene::VersionsUpdate()
{
    if (getChildByTag(kVersionCheckTag))
        removeChildByTag(kVersionCheckTag, true);
    if (engine::Node* parent = CLSceneManager::sharedSceneManager()->getpParentNode()) {
        if (parent->getChildByTag(kVersionDialogTag))
            parent->removeChildByTag(kVersionDialogTag, true);
    }
    // The check starts as it is made; it stays a child of the login scene while it runs.
    if (engine::Node* checker = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_ResourceCheck))
        addChild(checker, kVersionCheckZOrder, kVersionCheckTag);
}

// ---------------------------------------------------------------- touch and channel login

void CLTopLayerScene::onEnter()
{
    CLSceneLayer::onEnter();
    CLHostBridge::sharedHostBridge()->setListener(this);
}

void CLTopLayerScene::onExit()
{
    CLHostBridge* host = CLHostBridge::sharedHostBridge();
    // FIXME: one listener slot; a later screen that listens too needs a fan-out in the bridge.
    host->setListener(nullptr);
    CLSceneLayer::onExit();
}

bool CLTopLayerScene::onTouchBegan(engine::Touch* /*touch*/)
{
    if (bHaveClicked)
        return true;
    bHaveClicked = true;
    const int platform = JsonDataManager::shardJDManager()->getnPlatformId();
    engine::logInfo("login: first touch, platform %d", platform);
    if (platform == 0) {
        GateWay();
        return true;
    }
    if (!CLHostBridge::sharedHostBridge()->loginChannel())
        engine::logWarning("login: the channel login of platform %d is not offered by the host", platform);
    return true;
}

void CLTopLayerScene::onLoginSdkSuccess(int channel, const std::string& /*uid*/, const std::string& /*session*/)
{
    engine::logInfo("login: the channel login of channel %d succeeded", channel);
    GateWay();
}

void CLTopLayerScene::onLoginSdkFail(int channel, int code)
{
    // The scene stays; the clicked flag stays set, so further touches do nothing.
    engine::logWarning("login: the channel login of channel %d failed (%d)", channel, code);
}

// ---------------------------------------------------------------- gateway and game server

void CLTopLayerScene::GateWay()
{
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    JsonDataManager* data = JsonDataManager::shardJDManager();
    engine::logInfo("login: gateway %s:%d", data->getsLoginUrl().c_str(), data->getnLoginPort());
    if (session->Connect(data->getsLoginUrl(), data->getnLoginPort())) {
        session->SendGatWayMessage();
    } else {
        session->ReConnectNoti();
        engine::logError("gateway Connect Login Server is error");
    }
    // The pump runs either way: the reconnect dialog's retry asks the gateway again, and its
    // answer arrives through the pump.
    if (CLRealGameLayer* game = CLRealGameLayer::current())
        game->StartLoadingNetWork();
}

void CLTopLayerScene::StartGame()
{
    CLSoundManager::sharedSoundManager()->PlayBackGroundMusic(CLNetWorkManager::kBackMusic);
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    JsonDataManager* data = JsonDataManager::shardJDManager();
    if (!session->Connect(data->getsLoginUrl(), data->getnLoginPort())) {
        // The login waits for the reconnect dialog's button, which starts the keep-alive again.
        session->ReConnectNoti();
        engine::logError("Connect Login Server is error");
        return;
    }
    if (CLRealGameLayer* game = CLRealGameLayer::current())
        game->StartJumpNetWork();
    CLSceneManager::sharedSceneManager()->BeginNetToChangeScene(this, &CLTopLayerScene::noop);
    session->LogonReq();
}
