// The dispatcher with any received body: parsing, the gateway check, the central error codes and
// every routed handler must take arbitrary bytes without crashing or throwing. The game around it
// (director, persistent game layer, string table, a scratch writable folder) is made once; after
// each body one second of virtual time passes so that tips expire.
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "app/CLNetWorkManager.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/GameStage.h"
#include "support/TempFolder.h"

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
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::Log::setStderrEnabled(false);
    static const testsupport::TempFolder writable("dispatch-fuzz");
    engine::Scene* scene = testsupport::runEmptyScene(writable.path());
    CLChangeString::sharedChangeString()->loadDefault();
    testsupport::addGameLayer(scene);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    CLNetWorkManager::shardNetWorkManager()->DispatchBody(std::string(reinterpret_cast<const char*>(data), size));
    engine::Director::getInstance().mainLoop(1.0f);
    return 0;
}
