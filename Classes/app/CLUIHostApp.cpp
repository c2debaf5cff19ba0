/*
 * Forwards the UI toolkit's calls to the scene manager, the sound manager and the current game
 * layer, and holds no state of its own.
 */
#include "app/CLUIHostApp.h"

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"

void CLUIHostApp::install()
{
    // Static storage keeps the object alive after install returns, since only its address is
    // handed over.
    static CLUIHostApp host;
    CLUIHost::setSharedUIHost(&host);
}

engine::Node* CLUIHostApp::getParentNode()
{
    return CLSceneManager::sharedSceneManager()->getpParentNode();
}

void CLUIHostApp::playEffect(const std::string& file)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(file);
}

bool CLUIHostApp::startLoadingTick(float interval)
{
    CLRealGameLayer* game = CLRealGameLayer::current();
    // Without a game layer no timer is started, and false tells the caller so.
    if (!game)
        return false;
    game->StartSchedule(interval);
    return true;
}

void CLUIHostApp::endLoadingTick()
{
    if (CLRealGameLayer* game = CLRealGameLayer::current())
        game->EndSchedule();
}

void CLUIHostApp::advImagesLoaded()
{
    CLSceneManager::sharedSceneManager()->CallSceneChangeFun();
}
