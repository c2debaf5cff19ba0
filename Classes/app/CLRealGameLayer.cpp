/*
 * Drives the timers of the persistent layer and plays the one-time egg sequence for a new player.
 * The timer callbacks hold no logic of their own beyond the keep-alive's disconnect check: they
 * pass on to the session or the picture loader. The egg path starts with Loading2, which adds the
 * egg hidden; a login reply with "recflg" then puts up the backdrop and schedules playanima1,
 * which plays the egg and schedules playanima, which clears both. The egg must therefore be loaded
 * before that login reply arrives.
 */
#include "app/CLRealGameLayer.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/WeltanschauungLayer.h"
#include "Common/CLLoadImageManager.h"

#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

CLRealGameLayer* CLRealGameLayer::create(float width, float height)
{
    auto* layer = new CLRealGameLayer();
    return engine::finishCreate(layer, layer->init(width, height));
}

CLRealGameLayer::~CLRealGameLayer()
{
    // Late answers (a resource check, a dialog) look for the parent node after the layer went.
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Cleared only when this layer is still the registered parent, so a layer registered since
    // then is left alone.
    if (manager->getpParentNode() == this)
        manager->setpParentNode(nullptr);
}

bool CLRealGameLayer::init(float width, float height)
{
    if (!CClipRectLayer::init(width, height))
        return false;
    StartSchedule(kAdvImageInterval);
    return true;
}

CLRealGameLayer* CLRealGameLayer::current()
{
    return dynamic_cast<CLRealGameLayer*>(CLSceneManager::sharedSceneManager()->getpParentNode());
}

// ---------------------------------------------------------------- timers

void CLRealGameLayer::StartSchedule(float interval)
{
    schedule(&CLRealGameLayer::LoadingAdvImages, interval);
}

void CLRealGameLayer::EndSchedule()
{
    unschedule(&CLRealGameLayer::LoadingAdvImages);
    nLoadImageIndex = 0;
    nLoadImageCount = 0;
}

void CLRealGameLayer::LoadingAdvImages(float /*dt*/)
{
    CLLoadImageManager::shardLIManager()->LoadingAdvImages();
}

void CLRealGameLayer::StartLoadingNetWork()
{
    schedule(&CLRealGameLayer::LoadingNetWork, 0);
}

void CLRealGameLayer::LoadingNetWork(float /*dt*/)
{
    CLNetWorkManager::shardNetWorkManager()->RecvNetMessage();
}

void CLRealGameLayer::StartJumpNetWork()
{
    // The earlier timer goes first, so a repeated call starts the wait afresh.
    unschedule(&CLRealGameLayer::LoadingJump);
    schedule(&CLRealGameLayer::LoadingJump, kJumpInterval);
}

void CLRealGameLayer::StopJumpNetWork()
{
    unschedule(&CLRealGameLayer::LoadingJump);
}

void CLRealGameLayer::LoadingJump(float /*dt*/)
{
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    if (!session->IsDisconnecting()) {
        session->JumpSendMessage();
        return;
    }
    // The timer stops before the session is told, so a keep-alive that OnKeepAliveLost might start
    // again is not cancelled here.
    StopJumpNetWork();
    session->OnKeepAliveLost();
}

// ---------------------------------------------------------------- the egg

void CLRealGameLayer::playEggArmature(engine::Node* egg, bool play)
{
    auto* armature = dynamic_cast<engine::Armature*>(egg);
    if (!armature)
        return;
    if (play)
        armature->getAnimation()->playWithIndex(0, -1, 1);
    else
        armature->getAnimation()->stop();
}

void CLRealGameLayer::Loading2(bool loaded)
{
    if (!loaded) {
        engine::logWarning("egg: the armature %s did not load", kEggArmatureName);
        return;
    }
    AddEggNode(engine::Armature::create(kEggArmatureName));
}

void CLRealGameLayer::AddEggNode(engine::Node* egg)
{
    // One egg at a time: a second node is not added while the first is still a child.
    if (!egg || getChildByTag(kEggTag))
        return;
    egg->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 50));
    addChild(egg, kEggZOrder, kEggTag);
    egg->setVisible(false);
}

void CLRealGameLayer::PlayEgg(bool /*play*/)
{
    if (nEggState == kEggPlayed)
        return;
    // Marked as played before the egg is looked up, so a call made without an egg also uses up the
    // one showing.
    nEggState = kEggPlayed;
    engine::Node* egg = getChildByTag(kEggTag);
    if (!egg)
        return;
    egg->setVisible(true);
    playEggArmature(egg, true);
}

void CLRealGameLayer::playanima1(float /*dt*/)
{
    unschedule(&CLRealGameLayer::playanima1);
    PlayEgg(true);
    scheduleOnce(&CLRealGameLayer::playanima, 1.15f);
}

void CLRealGameLayer::playanima(float /*dt*/)
{
    unschedule(&CLRealGameLayer::playanima);
    if (getChildByTag(kBackdropTag))
        removeChildByTag(kBackdropTag, true);
    if (engine::Node* egg = getChildByTag(kEggTag)) {
        playEggArmature(egg, false);
        egg->removeFromParentAndCleanup(true);
    }
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Page -1 is the value with which OnLoginReply lets the introduction open.
    manager->setnWorldPage(-1);
    manager->SetWaitNetLayer(false);
}

void CLRealGameLayer::OnLoginReply(const Json::Value& reply)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    if (reply.isObject() && reply.isMember("recflg")) {
        manager->setnewbie(1);
        // Nothing starts without a loaded egg, or while the backdrop of an earlier reply still
        // shows. After playanima has removed the egg, a later reply stops here too.
        if (!getChildByTag(kEggTag) || getChildByTag(kBackdropTag))
            return;
        if (engine::Sprite* backdrop = engine::Sprite::create("ltby_BG.jpg")) {
            backdrop->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 50));
            addChild(backdrop, kBackdropZOrder, kBackdropTag);
        }
        // The egg plays 1.1 s after the reply and goes 1.15 s later, so the sequence takes about
        // 2.25 s, even if the backdrop picture could not be made.
        scheduleOnce(&CLRealGameLayer::playanima1, 1.1f);
        // The wait overlay shown here is hidden again at the end of playanima.
        manager->SetWaitNetLayer(true);
        return;
    }
    manager->setnewbie(0);
    if (manager->getnWorldPage() != -1)
        return;
    if (WeltanschauungLayer* intro = WeltanschauungLayer::create())
        addChild(intro, kIntroZOrder);
}
