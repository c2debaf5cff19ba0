// Script files come from the command line: any bytes must load or be refused with a line number,
// and a loaded script must run against an empty scene without crashing.
#include "ScriptRunner.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Dumps and includes name files relative to the working folder: the run works in a scratch
    // folder of its own, removed at exit, and a script that names a folder is only parsed.
    static const testsupport::TempFolder scratch("fuzz-script");
    static const bool inScratch = [] {
        std::error_code ec;
        std::filesystem::current_path(scratch.dir(), ec);
        return scratch.made() && !ec;
    }();
    if (!inScratch)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<ScriptRunner> runner = ScriptRunner::load(text, "fuzz", error);
    if (!runner)
        return error.empty() ? __builtin_trap(), 0 : 0;
    // wait-file waits in real time for an outside driver; stepping it would only sleep.
    if (text.find("wait-file") != std::string::npos || text.find('/') != std::string::npos)
        return 0;
    engine::Director& director = engine::Director::getInstance();
    if (!director.getRunningScene()) {
        director.runWithScene(engine::Scene::create());
        director.mainLoop(0.1f);
    }
    // Screenshots and dumps go nowhere: only the parsing and stepping are under test.
    ScriptRunner::Hooks hooks;
    hooks.screenshot = [](const std::string&) { return true; };
    hooks.typeText = [](const std::string&) { return true; };
    runner->setHooks(hooks);
    for (int frame = 0; frame < 50 && runner->update(0.25f); ++frame) {
    }
    return 0;
}
