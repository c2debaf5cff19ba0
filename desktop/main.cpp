// The desktop client's entry point: reads the command line, sets up the desktop's stand-ins for
// the app's host side (settings, host methods, analytics writer, audio) and runs the game's
// application delegate inside the desktop frame loop.
#include "CommandLine.h"
#include "DesktopAnalytics.h"
#include "DesktopHost.h"
#include "DesktopRun.h"
#include "DesktopSettings.h"

#include "app/AppDelegate.h"
#include "Common/CLChangeString.h"
#include "data/JsonDataManager.h"
#include "net/MobClickCpp.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "sdl/SdlMixerAudioBackend.h"

#include <cstdio>
#include <memory>

namespace {

// Everything the game's host side holds for the run.
struct DesktopGame {
    DesktopSettings settings;
    std::unique_ptr<DesktopHost> host;
    std::unique_ptr<DesktopAnalytics> analytics;
    AppDelegate app;

    void start(const CommandLine& line)
    {
        const std::string writable = engine::FileUtils::getInstance().getWritablePath();
        if (!settings.loadFile(writable + DesktopSettings::kFileName))
            engine::logWarning("shelvio: %s%s is not a JSON object; using the defaults", writable.c_str(),
                               DesktopSettings::kFileName);
        settings.setHeadless(settings.getHeadless() || line.headless);

        host = std::make_unique<DesktopHost>(settings, writable);
        host->install();
        const std::string log = settings.getAnalyticsLog().empty() ? writable + "analytics.log" : settings.getAnalyticsLog();
        analytics = std::make_unique<DesktopAnalytics>(log);
        if (analytics->open())
            MobClickCpp::setSink(analytics.get());
        else
            engine::logWarning("shelvio: the analytics log %s cannot be written", log.c_str());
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
        app.setAnalyticsAppKey(settings.getAnalyticsAppKey());
        app.setPlatformId(line.platform);
        app.applicationDidFinishLaunching();
    }

    void stop()
    {
        MobClickCpp::setSink(nullptr);
        analytics.reset();
        host.reset();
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
    const int code = DesktopRun::run(line, [&game, &line]() { game.start(line); });
    game.stop();
    return code;
}
