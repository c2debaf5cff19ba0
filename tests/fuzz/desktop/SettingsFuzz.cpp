// Setting files are outside input: any bytes give a parsed command line or an error, and a usable
// set of host settings, never a crash.
#include "CommandLine.h"
#include "DesktopSettings.h"
#include "SettingsFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommandLine line;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!CommandLine::applySettings(line, text, "fuzz") && line.error.empty())
        __builtin_trap();
    if (line.windowWidth < 1 || line.windowHeight < 1 || line.windowWidth > 8192 || line.windowHeight > 8192)
        __builtin_trap();
    // The stored file's lenient reading: any bytes leave a usable host setting set.
    DesktopSettings host;
    std::string error;
    (void)SettingsFile::apply(text, "fuzz", SettingsFile::Mode::Lenient, nullptr, &host, error);
    if (!host.toJson().isObject())
        __builtin_trap();
    return 0;
}
