// The boot with the sample data: from the end of the logo (the boot scene is run) to the login scene
// shown as the first scene layer, in fixed 1/60 s frames. The 0.7 s wait before the boot is virtual
// time, so what is measured is the work of the frames: the boot layer, the three singletons' loads,
// the game layer, the loading overlay and the login scene.
//
// BootToLogin: the whole boot, frames included.
// StaticDataOnly: JsonDataManager::init alone, the largest part of the boot.
// The counter "frames" is the number of frames the boot took.
#include "app/AppDelegate.h"
#include "app/CLAnimationManager.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/HelloWorld.h"
#include "data/JsonDataManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void setUpEngine(const std::string& writable)
{
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    files.setWritablePath(writable);
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    director.setFrameSize(engine::Size(640, 960));
    director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    director.setGlobalSceneSize(engine::Size(640, 960));
    director.setContentScaleFactor(1);
}

// Drops what one boot built so that the next one starts cold (textures and sheets included).
void tearDown()
{
    engine::Director::getInstance().reset();
    CLSceneManager::sharedSceneManager()->resetForTests();
    CLAnimationManager::sharedAnimationManager()->resetForTests();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::getInstance().drain();
}

void BootToLogin(benchmark::State& state)
{
    const testsupport::TempFolder scratch("bench-app");
    const std::string writable = scratch.path();
    long frames = 0;
    long boots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setUpEngine(writable);
        state.ResumeTiming();

        engine::Director& director = engine::Director::getInstance();
        director.runWithScene(HelloWorld::scene());
        CLSceneManager* manager = CLSceneManager::sharedSceneManager();
        long frame = 0;
        while (manager->GetRunningSceneKind() != CLScene_TopLayer && frame < 600) {
            director.mainLoop(1.0f / 60.0f);
            ++frame;
        }
        director.mainLoop(1.0f / 60.0f); // the frame that draws the login scene
        frames += frame + 1;
        ++boots;
        if (manager->GetRunningSceneKind() != CLScene_TopLayer)
            state.SkipWithError("the login scene did not come up");

        state.PauseTiming();
        tearDown();
        state.ResumeTiming();
    }
    state.counters["frames"] = boots ? static_cast<double>(frames) / boots : 0;
}
BENCHMARK(BootToLogin)->Unit(benchmark::kMillisecond);

void StaticDataOnly(benchmark::State& state)
{
    const testsupport::TempFolder scratch("bench-app");
    setUpEngine(scratch.path());
    for (auto _ : state)
        JsonDataManager::shardJDManager()->init();
    tearDown();
}
BENCHMARK(StaticDataOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
