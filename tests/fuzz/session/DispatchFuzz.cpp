// The dispatcher with any received body: parsing, the gateway check, the central error codes and
// every routed handler must take arbitrary bytes without crashing or throwing. The game around it
// (director, persistent game layer, string table, a scratch writable folder) is made once; after
// each body one second of virtual time passes so that tips expire.
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "net/CLNetWorkManager.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("shelvio-dispatch-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(writable);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    files.setWritablePath(writable.string() + "/");
    engine::Director& d = engine::Director::getInstance();
    d.setFrameSize(engine::Size(640, 960));
    d.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    d.setGlobalSceneSize(engine::Size(640, 960));
    d.setContentScaleFactor(1);
    engine::Scene* scene = engine::Scene::create();
    d.runWithScene(scene);
    d.mainLoop(0);
    CLChangeString::sharedChangeString()->loadDefault();
    CLRealGameLayer* game = CLRealGameLayer::create(640, 960);
    scene->addChild(game, 1, CLRealGameLayer::kTag);
    CLSceneManager::sharedSceneManager()->setpParentNode(game);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    CLNetWorkManager::shardNetWorkManager()->DispatchBody(std::string(reinterpret_cast<const char*>(data), size));
    engine::Director::getInstance().mainLoop(1.0f);
    return 0;
}
