// The desktop client's entry point: reads the command line and runs the client.
#include "CommandLine.h"
#include "DesktopRun.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.error.empty() || line.help) {
        if (!line.error.empty())
            std::fprintf(stderr, "shelvio: %s\n", line.error.c_str());
        std::fprintf(stderr, "%s\n", CommandLine::usage());
        return line.error.empty() ? 0 : 2;
    }
    // The game's application delegate takes over the first scene once the app shell is in place.
    return DesktopRun::run(line, nullptr);
}
