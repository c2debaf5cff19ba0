/*
 * Puts up a background picture, then boots the game from a one-shot timer and stays on as the
 * parent of what it made. settimer works in a fixed order: managers and static data first, then
 * the game layer and loading overlay, then the login scene, which depends on both being
 * registered. After that the layer's remaining work is the back key, which leads through a
 * confirmation dialog to ending the director.
 */
#include "app/HelloWorld.h"

#include "app/AppDelegate.h"
#include "app/CLAnimationManager.h"
#include "app/CLLoadingLayer.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "app/CLUIHostApp.h"
#include "Common/CLChangeString.h"
#include "Common/DlgLayerBtnB.h"
#include "data/JsonDataManager.h"
#include "net/MobClickCpp.h"

#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

engine::Scene* HelloWorld::scene()
{
    engine::Scene* scene = engine::Scene::create();
    if (!scene)
        return nullptr;
    if (HelloWorld* layer = HelloWorld::create())
        scene->addChild(layer);
    return scene;
}

HelloWorld* HelloWorld::create()
{
    auto* layer = new HelloWorld();
    return engine::finishCreate(layer, layer->init());
}

bool HelloWorld::init()
{
    if (!engine::Layer::init())
        return false;
    if (engine::Sprite* background = engine::Sprite::create("VersionsBg.png")) {
        background->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 50));
        // Smooth sampling; our textures always clamp at their edges.
        if (background->getTexture())
            background->getTexture()->setAntiAliasTexParameters();
        addChild(background, 0, kBackgroundTag);
    }
    // The boot work waits for the timer instead of running here, so the background can be drawn
    // before the loading blocks the frame loop. A missing background does not stop the boot.
    scheduleOnce(&HelloWorld::settimer, kBootDelay);
    return true;
}

void HelloWorld::settimer(float /*dt*/)
{
    // 1.
    unschedule(&HelloWorld::settimer);
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->setnGgaoFlg(0);

    // 2. The singletons and the static data.
    CLAnimationManager::sharedAnimationManager()->init();
    CLSoundManager::sharedSoundManager()->init();
    JsonDataManager::shardJDManager()->init();
    AppDelegate::runStaticDataLoadedHook();
    CLUIHostApp::install(); // the widgets and the picture loader reach the shell through it

    // 3. The persistent game layer, centred in the window.
    engine::Director& director = engine::Director::getInstance();
    const engine::Size scene = director.getGlobalSceneSize();
    const engine::Size window = director.getWinSize();
    CLRealGameLayer* game = CLRealGameLayer::create(scene.width, scene.height);
    // Without the game layer there is no parent for the scenes, so the boot ends here, before the
    // background is removed.
    if (!game) {
        engine::logError("boot: the game layer could not be made");
        return;
    }
    game->setAnchorPoint(engine::Vec2(0, 0));
    // With the anchor at (0, 0) the position is the lower-left corner, so half the leftover space
    // centres the layer: a layer 960 wide in a window 1136 wide starts at x = 88.
    game->setPosition((window.width - game->getContentSize().width) / 2,
                      (window.height - game->getContentSize().height) / 2);
    addChild(game, kGameLayerZOrder, CLRealGameLayer::kTag);

    // 4. The loading overlay.
    CLLoadingLayer* loading = CLLoadingLayer::create(scene.width, scene.height);
    if (loading) {
        loading->setAnchorPoint(engine::Vec2(0, 0));
        loading->setPosition(0, 0);
        addChild(loading, kLoadingZOrder);
    }

    // 5. and 6. The login scene becomes the first scene layer.
    manager->setpLoadingLayer(loading);
    manager->setpParentNode(game);
    if (CLSceneLayer* login = AppDelegate::createLoginScene()) {
        login->setAnchorPoint(engine::Vec2(0, 0));
        login->setPosition(0, 0);
        manager->ChangeScene(login);
    } else {
        engine::logError("boot: the login scene could not be made");
    }

    // 7. The back key; the boot background has done its job.
    setKeypadEnabled(true);
    removeChildByTag(kBackgroundTag, true);
    reDrawTexture();

    // 8. The egg armature, read in the background.
    engine::RefPtr<CLRealGameLayer> keep(game);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(
        kEggArmature, [keep](bool loaded) { keep->Loading2(loaded); });
}

void HelloWorld::reDrawTexture()
{
    ++m_redrawCount;
}

// The click sounds on each press, but while a dialog with the exit tag is still a child no second
// one is made.
void HelloWorld::keyBackClicked()
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/Sl_BtnClick.wav");
    if (getChildByTag(kExitDialogTag))
        return;
    CLChangeString* strings = CLChangeString::sharedChangeString();
    DlgLayerBtnB* dialog = DlgLayerBtnB::createBtn(strings->GetChangeString("quxiao"), strings->GetChangeString("queren"),
                                                   strings->GetChangeString("ConfirmExit"));
    if (!dialog) {
        engine::logError("exit: the confirmation dialog could not be made");
        return;
    }
    addChild(dialog, kExitDialogZOrder, kExitDialogTag);
    dialog->pRightBtn->setClickHandler(this, &HelloWorld::menuCloseCallback);
}

void HelloWorld::menuCloseCallback(engine::Node* /*sender*/)
{
    MobClickCpp::end();
    engine::Director::getInstance().end();
}
