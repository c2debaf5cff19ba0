// The game that a fuzz target of the screens' messages runs in, made once per process: quiet logs,
// an empty running scene over a writable folder of its own, the UI host, the string table, the
// animations, the sample data, the game layer, every screen registered, and a player logged in
// with the given login reply; and the two things every such target does: run frames, and hand a
// body to the dispatcher. Requests go nowhere (the session never connects).
#pragma once

#include "app/CLAnimationManager.h"
#include "app/CLNetWorkManager.h"
#include "app/CLUIHostApp.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "game/CLGameScreens.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/GameStage.h"
#include "support/TempFolder.h"

#include <json/json.h>

namespace testsupport {

// Call once, from the target's first input; `folderName` names the writable folder.
inline void startFuzzGame(const char* folderName, const Json::Value& login)
{
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::Log::setStderrEnabled(false);
    static const TempFolder writable(folderName);
    engine::Scene* scene = runEmptyScene(writable.path());
    CLUIHostApp::install();
    CLChangeString::sharedChangeString()->loadDefault();
    CLAnimationManager::sharedAnimationManager()->init();
    JsonDataManager::shardJDManager()->init();
    addGameLayer(scene);
    CLGameScreens::RegisterAll();
    CLPlayerManager::shardPlayerManager()->init(login);
}

// Runs `frames` frames of a quarter second each.
inline void step(int frames)
{
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance().mainLoop(0.25f);
}

// Hands `body` to the session's dispatcher as message `msgid` (the number is set only on objects:
// any other JSON goes as it is).
inline void deliverAs(int msgid, Json::Value body)
{
    if (body.isObject())
        body["msgid"] = msgid;
    CLNetWorkManager::shardNetWorkManager()->DispatchBody(writeWireJson(body));
}

} // namespace testsupport
