// The stage with any received body: a question (reply 12), a prop reply (24), a stage end (push 20,
// then "reset" to play on) and, on a shop-manager stage, a stage end and a direct pass (28). None
// may crash or throw, whatever the fields hold. The game around it (director, game layer, sample
// data, a player with props) is made once; the normal stage lives on, a shop-manager stage is made
// for each body. Requests go nowhere.
#include "pve/CLPveSceneLayer.h"

#include "app/CLAnimationManager.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/UserInfo.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "support/GameStage.h"
#include "support/TempFolder.h"

#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

engine::Director& director()
{
    return engine::Director::getInstance();
}

CLPveSceneLayer* makeStage(bool smStyle)
{
    Json::Value join;
    join["msgid"] = 10;
    join["shelfno"] = smStyle ? 6 : 1;
    join["goods"].append(1);
    CLSceneManager::sharedSceneManager()->AddJsonDataToList(join);
    return CLPveSceneLayer::create(smStyle);
}

CLPveSceneLayer* normalStage()
{
    // Kept for the whole run (the running scene holds it); never released, so that nothing of it
    // is torn down after the engine at exit.
    static CLPveSceneLayer* stage = nullptr;
    if (stage)
        return stage;
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::Log::setStderrEnabled(false);
    static const testsupport::TempFolder writable("pve-fuzz");
    engine::Scene* scene = testsupport::runEmptyScene(writable.path());
    CLChangeString::sharedChangeString()->loadDefault();
    CLAnimationManager::sharedAnimationManager()->init();
    JsonDataManager::shardJDManager()->init();
    testsupport::addGameLayer(scene);
    Json::Value login;
    login["jetton"] = 500;
    login["moneys"] = 50;
    CLPlayerManager::shardPlayerManager()->init(login);
    Json::Value items;
    for (int no : {46, 47}) {
        Json::Value prop;
        prop["no"] = no;
        prop["num"] = 1000000;
        items["playerprop"].append(prop);
    }
    CLPlayerManager::shardPlayerManager()->getpUserInfo()->initUserCardInfo(items);
    stage = makeStage(false);
    stage->retain();
    CLSceneManager::sharedSceneManager()->ChangeScene(stage);
    for (int i = 0; i < 4 * 60; ++i)
        director().mainLoop(1.0f / 60); // past the countdown
    return stage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLPveSceneLayer* stage = normalStage();
    const char* begin = reinterpret_cast<const char*>(data);
    Json::Value body;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(begin, begin + size, &body, &errors))
        return 0;

    stage->UpdateTopicLayer(body);
    stage->UsePropSucces(body);
    director().mainLoop(0.5f);
    stage->ShowPveResultLayer(body);
    director().mainLoop(0.5f);
    stage->ContiueToPve();
    stage->UpdateTopicLayer(body);

    engine::RefPtr<CLPveSceneLayer> boss(makeStage(true));
    boss->UpdateTopicLayer(body);
    boss->ShowPveResultLayer(body);
    boss->_GiftBossResultLayer(body);
    director().mainLoop(0.1f);
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
