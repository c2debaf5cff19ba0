// The live duel with any received body as each of its messages: the question (35), the rival's
// answer (114), the card phase (56), the item uses (42, 38), the role skill (112) and the end (55,
// with and without "gold", so through the roulette too), each through the dispatcher; then the
// rival-turn view, the result screen and the roulette made straight from the body, and the body's
// text as a string-table format. None may crash or throw, whatever the fields hold. The game around
// it is made once; each body gets a new PvP scene with a duel, replaced by an empty scene when it is
// done. Requests go nowhere.
#include "pvp/CLPvpSceneLayer.h"
#include "pvp/CLPvpSuccLayer.h"
#include "pvp/CLPvpTopicLayer.h"
#include "pvp/CLPvpingLayer.h"
#include "pvp/DuelText.h"
#include "pvp/RouletteLayer.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "data/CLPlayerManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"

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
    testsupport::startFuzzGame("duel-fuzz", login);
    CLSceneManager::sharedSceneManager()->SetGoodsList({1, 2, 3, 4, 5});
}

// Props 46 and 47 and question card 1 owned and equipped.
void equip()
{
    Json::Value items(Json::objectValue);
    for (const auto& entry : {std::make_pair("playerprop", 46), std::make_pair("playerprop", 47), std::make_pair("card", 1)}) {
        Json::Value item(Json::objectValue);
        item["no"] = entry.second;
        item["num"] = 2;
        items[entry.first].append(item);
    }
    CLPlayerManager::shardPlayerManager()->getpUserInfo()->initUserCardInfo(items);
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->AddUpropStatusMap(46, 46);
    manager->AddUpropStatusMap(47, 47);
    manager->AddUcardStatusMap(1, 1);
}

using testsupport::deliverAs;
using testsupport::step;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)FillTextFormat(text, {"a", "b"});
    Json::Value body;
    if (!parseJsonText(text, body))
        return 0;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    auto* scene = CLPvpSceneLayer::create();
    manager->ChangeScene(scene);
    equip();

    // The first question while the lobby shows, then the duel in its place.
    deliverAs(35, body);
    Json::Value pair = body;
    if (pair.isObject())
        pair["msgid"] = 46;
    manager->AddJsonDataToList(pair);
    scene->ChangeSceneCall();
    step(2);

    // The duel's messages, in the order a duel brings them.
    deliverAs(35, body);
    deliverAs(114, body);
    deliverAs(56, body);
    step(2);
    deliverAs(42, body);
    deliverAs(38, body);
    deliverAs(112, body);
    step(6);
    Json::Value withoutGold = body;
    if (withoutGold.isObject())
        withoutGold.removeMember("gold");
    deliverAs(55, withoutGold);
    step(40);
    deliverAs(55, body);
    step(2);

    // The screens made straight from the body.
    engine::RefPtr<CLPvpTopicLayer> view(CLPvpTopicLayer::create(body));
    engine::RefPtr<CLPvpSuccLayer> result(CLPvpSuccLayer::create(body, text));
    engine::RefPtr<RouletteLayer> wheel(RouletteLayer::create(body, nullptr));
    if (view)
        view->StartShowAnswer(asIntModestyle(memberOf(body, "submited")));

    manager->ClearUcardStatusMap();
    manager->ClearUpropStatusMap();
    manager->SetWaitNetLayer(false);
    manager->ChangeScene(CLSceneLayer::create());
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
