// The PvP scene with any received body as each of its messages: the hall list (302), a hall's
// rooms (32), the join's and the cancel's answers (34, 45), the pair push (46), the ranking list
// (51), the owned items (49) and the loadout's answer (40), each through the dispatcher, then the
// rival panel, the ranking list and the three settings pages made from what came. None may crash
// or throw, whatever the fields hold. The game around it (director, game layer, sample data, every
// screen registered, a player) is made once; each body gets a new PvP scene, replaced by an empty
// scene when it is done. Requests go nowhere.
#include "pvp/CLPvpReady.h"
#include "pvp/CLPvpSceneLayer.h"
#include "pvp/FightPropsUI.h"
#include "pvp/FightQuestionCardUI.h"
#include "pvp/FightRoleUI.h"
#include "pvp/RankingList.h"
#include "pvp/RivalInfoSprite.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "data/JsonModeStyle.h"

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

void setUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Json::Value login;
    login["jetton"] = 500;
    login["moneys"] = 50;
    testsupport::startFuzzGame("pvp-fuzz", login);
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
    manager->ChangeScene(CLPvpSceneLayer::create());

    // The lobby's messages, in the order a visit brings them.
    deliverAs(302, body);
    deliverAs(32, body);
    if (auto* scene = dynamic_cast<CLPvpSceneLayer*>(manager->getpRunningScene()))
        if (CLPvpReady* ready = scene->getReady())
            ready->menuCallBackButton(ready->getRoomButton(0));
    deliverAs(46, body);
    deliverAs(34, body);
    deliverAs(45, body);
    step(8);
    deliverAs(49, body);
    deliverAs(40, body);
    deliverAs(51, body);
    step(2);

    // The panels made straight from the body, and the pages from the lists it gave.
    engine::RefPtr<RivalInfoSprite> rival(RivalInfoSprite::create(body));
    engine::RefPtr<RankingList> ranking(RankingList::create(body));
    engine::RefPtr<FightItemPage> pages[] = {engine::RefPtr<FightItemPage>(FightQuestionCardUI::create()),
                                             engine::RefPtr<FightItemPage>(FightPropsUI::create()),
                                             engine::RefPtr<FightItemPage>(FightRoleUI::create())};
    for (auto& page : pages) {
        if (!page)
            continue;
        for (int i = 0; i < 4; ++i)
            page->touchItem(i);
    }
    manager->getStatusMessage();
    manager->ClearUcardStatusMap();
    manager->ClearUpropStatusMap();
    manager->ClearUroleStatusMap();
    manager->SetWaitNetLayer(false);
    // The PvP scene goes with its running actions, so that none of them outlives the engine at exit.
    manager->ChangeScene(CLSceneLayer::create());
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
