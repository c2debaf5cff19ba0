#include "DesktopRun.h"

#include "DesktopPlatform.h"
#include "ScriptRunner.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void onStopSignal(int)
{
    g_stopRequested = 1;
}

// A headless run has no SDL event loop to turn SIGINT and SIGTERM into a quit event, so while it
// runs these signals only ask the frame loop to stop; the run then ends as orderly as a closed
// window. The previous handlers come back when the run is over.
class StopSignals {
public:
    StopSignals()
    {
        g_stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInterrupt);
        sigaction(SIGTERM, &action, &m_oldTerminate);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_oldInterrupt, nullptr);
        sigaction(SIGTERM, &m_oldTerminate, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_oldInterrupt {};
    struct sigaction m_oldTerminate {};
};

CommandLine& current()
{
    static CommandLine line;
    return line;
}

const DesktopSettings*& currentHostSettings()
{
    static const DesktopSettings* settings = nullptr;
    return settings;
}

// Points currentHostSettings at the run's host settings while the run lasts.
struct HostSettingsScope {
    explicit HostSettingsScope(const DesktopSettings& settings) { currentHostSettings() = &settings; }
    ~HostSettingsScope() { currentHostSettings() = nullptr; }
    HostSettingsScope(const HostSettingsScope&) = delete;
    HostSettingsScope& operator=(const HostSettingsScope&) = delete;
};

engine::TextInputSink& textSink()
{
    static engine::TextInputSink sink;
    return sink;
}

std::string defaultWritableFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data)
        return std::string(data) + "/shelvio";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/shelvio" : std::string("shelvio-data");
}

bool readScript(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool setUpFolders(const CommandLine& line)
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string resources = line.resources.empty() ? DesktopRun::executableFolder() + "/Resources" : line.resources;
    std::error_code ec;
    if (!std::filesystem::is_directory(resources, ec))
        engine::logWarning("shelvio: the resource folder %s does not exist", resources.c_str());
    files.setResourceRoot(resources);
    const std::string writable = line.writable.empty() ? defaultWritableFolder() : line.writable;
    if (!engine::FileUtils::createDirectories(writable)) {
        engine::logError("shelvio: cannot create the writable folder %s", writable.c_str());
        return false;
    }
    files.setWritablePath(writable);
    return true;
}

} // namespace

const DesktopSettings* DesktopRun::hostSettings()
{
    return currentHostSettings();
}

const CommandLine& DesktopRun::options()
{
    return current();
}

void DesktopRun::setTextInputSink(engine::TextInputSink sink)
{
    textSink() = std::move(sink);
}

std::string DesktopRun::executableFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

int DesktopRun::run(const CommandLine& line, const GameHooks& game)
{
    current() = line;
    if (!line.log.empty() && !engine::Log::setFile(line.log))
        std::fprintf(stderr, "shelvio: cannot write the log file %s\n", line.log.c_str());

    // 1. The script, checked before anything opens.
    std::optional<ScriptRunner> script;
    if (!line.script.empty()) {
        std::string text;
        std::string error;
        if (!readScript(line.script, text)) {
            std::fprintf(stderr, "shelvio: cannot read the script %s\n", line.script.c_str());
            return 2;
        }
        script = ScriptRunner::load(text, line.script, error);
        if (!script) {
            std::fprintf(stderr, "shelvio: %s\n", error.c_str());
            return 2;
        }
    }
    if (!setUpFolders(line))
        return 4;
    // The host side (channel login, web pages, camera, payments) and the analytics writer.
    DesktopPlatform host(engine::FileUtils::getInstance().getWritablePath());
    // The stored host settings, then those of the --settings file over them; the run's own
    // headless choice wins over both.
    if (!host.loadSettingsFile())
        engine::logWarning("shelvio: %s is not a JSON object; the host keeps its defaults", host.settingsFilePath().c_str());
    if (!host.settings().setAll(line.hostSettings))
        engine::logWarning("shelvio: some host settings of %s were refused", line.settings.c_str());
    host.settings().setHeadless(line.headless);
    const HostSettingsScope hostSettingsScope(host.settings());
    host.start();

    // 2. The platform, the geometry and the game.
    engine::SdlPlatformConfig config;
    config.headless = line.headless;
    config.frameWidth = line.windowWidth;
    config.frameHeight = line.windowHeight;
    std::unique_ptr<engine::SdlPlatform> platform = engine::SdlPlatform::create(config);
    if (!platform) {
        std::fprintf(stderr, "shelvio: the display could not be opened (try --headless)\n");
        return 4;
    }
    // Typed text goes to the engine's input method unless the run was given another sink.
    if (!textSink().insertText)
        textSink() = engine::SdlPlatform::imeSink();
    platform->setTextInputSink(textSink());
    engine::Director& director = engine::Director::getInstance();
    director.setDesignResolutionSize(float(line.windowWidth), float(line.windowHeight), engine::ResolutionPolicy::ExactFit);
    // The game runs its first scene itself; that request only takes effect on the first frame, so
    // the empty scene is for runs without a game.
    platform->setLifecycleSink(engine::LifecycleSink{game.enterBackground, game.enterForeground});
    // In a window the development payment channel asks the player in a dialog over it; headless runs
    // take the setting paymentAutoConfirm.
    if (!line.headless) {
        const engine::SdlPlatform* dialogs = platform.get();
        host.host().setPaymentConfirmer([dialogs](const std::string& summary, std::function<void(bool)> done) {
            const bool yes = dialogs->askYesNo("Development payment", "Pay " + summary + "?", "Pay", "Cancel");
            engine::MainThreadQueue::getInstance().post([done = std::move(done), yes] { done(yes); });
        });
    }
    if (game.start)
        game.start();
    else
        director.runWithScene(engine::Scene::create());
    if (script) {
        ScriptRunner::Hooks hooks;
        engine::SdlPlatform* shots = platform.get();
        hooks.screenshot = [shots](const std::string& path) { return shots->saveScreenshot(path); };
        if (textSink().insertText) {
            hooks.typeText = [](const std::string& text) {
                const engine::TextInputSink& sink = textSink();
                if (sink.isAttached && !sink.isAttached())
                    return false;
                sink.insertText(text);
                return true;
            };
        }
        script->setHooks(std::move(hooks));
    }

    // 3. The frame loop.
    std::optional<StopSignals> stopSignals;
    if (line.headless)
        stopSignals.emplace();
    const bool fixed = line.fixedStep || line.headless;
    const float step = float(director.getAnimationInterval());
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point pace = last; // when the current paced frame may end
    double elapsed = 0;
    long frames = 0;
    int code = 0;
    bool limitReached = false;
    while (true) {
        if (!platform->pumpEvents() || director.isEnded() || g_stopRequested)
            break;
        if (line.frames >= 0 && frames >= line.frames) {
            limitReached = true;
            break;
        }
        if (line.seconds > 0 && elapsed + 1e-6 >= line.seconds) {
            limitReached = true;
            break;
        }
        float dt = step;
        if (!fixed) {
            const Clock::time_point now = Clock::now();
            dt = std::min(0.25f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        if (script && !script->update(dt))
            break;
        // Nobody sees a headless run held to a speed: it draws only the frames its screenshots
        // keep (drawing in software is nearly all of a frame's cost) and sleeps when it is ahead.
        const bool paced = fixed && line.speed > 0;
        if (paced && line.headless)
            director.setDrawing(script && script->needsPicture());
        director.mainLoop(dt);
        ++frames;
        elapsed += dt;
        if (paced) {
            // Each frame takes at least dt / speed of real time; time lost elsewhere (a script
            // waiting for a file) is not made up by running faster afterwards.
            pace += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt / line.speed));
            const Clock::time_point now = Clock::now();
            if (pace < now)
                pace = now;
            std::this_thread::sleep_until(pace);
        }
        if (!fixed) {
            const auto next = last + std::chrono::duration<double>(step);
            std::this_thread::sleep_until(next);
        }
    }

    // 4. The outcome.
    if (script) {
        if (script->isFinished()) {
            code = script->getExitCode();
            if (!script->getFailure().empty())
                std::fprintf(stderr, "shelvio: %s\n", script->getFailure().c_str());
        } else if (limitReached) {
            std::fprintf(stderr, "shelvio: the script %s had not finished after %ld frames\n", line.script.c_str(), frames);
            code = 3;
        }
    }
    engine::logInfo("shelvio: %ld frames (%llu unchanged, %llu drawn in part)", frames, director.getUnchangedFrames(),
                    director.getPartialFrames());
    // 5. The orderly shutdown, the same for a closed window as for the game's own exit or a script's
    // quit: the game ends its services (the analytics "end") before the host and engine go.
    if (game.end)
        game.end();
    director.reset();
    host.host().setPaymentConfirmer(nullptr); // it points at the platform
    platform.reset();
    host.stop();
    return code;
}
