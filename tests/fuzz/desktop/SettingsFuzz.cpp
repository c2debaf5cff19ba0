// Setting files are outside input: any bytes give a parsed command line or an error, never a crash.
#include "CommandLine.h"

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
    return 0;
}
