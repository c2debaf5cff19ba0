// The desktop client's entry point: reads the command line and runs the game's application
// delegate inside the desktop frame loop.
#include "CommandLine.h"
#include "DesktopRun.h"
#include "DesktopSettings.h"

#include "app/AppDelegate.h"
#include "Common/CLChangeString.h"
#include "data/JsonDataManager.h"
#include "game/CLGameScreens.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "sdl/SdlMixerAudioBackend.h"

#include <cstdio>
#include <memory>

namespace {

// The game's side of a desktop run: the application delegate, the audio backend and the
// addresses of the run. The host stand-in and the analytics writer are DesktopRun's.
struct DesktopGame {
    AppDelegate app;

    void start(const CommandLine& line)
    {
        // The analytics application key is a setting of the desktop host, never part of the program;
        // the run has read the setting files once already.
        const DesktopSettings* settings = DesktopRun::hostSettings();
        if (!line.headless)
            engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::SdlMixerAudioBackend>());

        // The run's addresses replace the shipped ones once the static data has loaded.
        AppDelegate::setStaticDataLoadedHook([line]() {
            std::string host;
            int port = 0;
            if (!line.gateway.empty() && CommandLine::splitGateway(line.gateway, host, port)) {
                JsonDataManager::shardJDManager()->setsLoginUrl(host);
                JsonDataManager::shardJDManager()->setnLoginPort(port);
            }
            if (!line.resourceUrl.empty())
                CLChangeString::sharedChangeString()->SetChangeString("RESOURCE_URL", line.resourceUrl);
        });
        CLGameScreens::RegisterAll();
        app.setAnalyticsAppKey(settings ? settings->getAnalyticsAppKey() : std::string());
        app.setPlatformId(line.platform);
        const engine::Size frame = engine::Director::getInstance().getFrameSize();
        app.onSurfaceCreated(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }

    // The run is over, however it ended: the game ends the analytics kit while its writer is up.
    void end() { app.applicationWillTerminate(); }

    void stop()
    {
        engine::AudioEngine::getInstance().setBackend(nullptr);
        AppDelegate::setStaticDataLoadedHook(nullptr);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.error.empty() || line.help) {
        if (!line.error.empty())
            std::fprintf(stderr, "shelvio: %s\n", line.error.c_str());
        std::fprintf(stderr, "%s\n", CommandLine::usage());
        return line.error.empty() ? 0 : 2;
    }
    DesktopGame game;
    DesktopRun::GameHooks hooks;
    hooks.start = [&game, &line]() { game.start(line); };
    hooks.end = [&game]() { game.end(); };
    // A minimised window is the desktop's background: the frame loop and the audio pause and the
    // analytics kit hears of it, as on a phone.
    hooks.enterBackground = [&game]() { game.app.applicationDidEnterBackground(); };
    hooks.enterForeground = [&game]() { game.app.applicationWillEnterForeground(); };
    const int code = DesktopRun::run(line, hooks);
    game.stop();
    return code;
}
