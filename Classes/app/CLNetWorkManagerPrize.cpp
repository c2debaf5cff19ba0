// The session's handlers of a stamp's details: reply 88 opens the stamp examination over any scene
// but the city (made by the screen registry from the stored reply), and the exchange platform's
// one-time login (152) goes to the prize details panel that asked for it. The wait overlay goes
// after each (HidesWaitOverlay).
#include "app/CLNetWorkManager.h"

#include "app/CLNetMessageTarget.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "data/JsonModeStyle.h"

#include "engine/Log.h"
#include "engine/Node.h"

using namespace protocol;

namespace {

constexpr int kStampExamineZOrder = 20;

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

} // namespace

void CLNetWorkManager::OnPrizeInfoReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    CLSceneLayer* running = manager->getpRunningScene();
    if (!running) {
        engine::logWarning("stamp examination: a stamp's details with no scene to show them on; dropped");
        return;
    }
    if (running->getnCTIndex() == CLScene_MainScene) {
        // In the city the prize catalogue's notice shows the details; it is not in this build.
        engine::logInfo("stamp examination: details of stamp %d reached the city; the prize notice is not built yet",
                        asIntModestyle(memberOf(body, "no")));
        return;
    }
    // The layer copies what it shows from the store and the store lets the reply go.
    manager->AddJsonDataToList(body);
    engine::Node* layer = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_StampExamine);
    manager->RemoveJsonDataFromMsgID(CMD_PRIZEINFO_REPLY);
    if (!layer)
        return;
    layer->setPosition(0, 0);
    running->addChild(layer, kStampExamineZOrder);
}

void CLNetWorkManager::OnWapLoginReply(const Json::Value& body)
{
    auto* details = dynamic_cast<CLNetMessageTarget*>(scenes()->getpPrizeTabview());
    if (!details) {
        engine::logInfo("prize details: a platform login came after the details closed; nothing opened");
        return;
    }
    details->OnNetMessage(CMD_USER_WAPLOGIN_REPLY, body);
}
