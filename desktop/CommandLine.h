// The desktop client's command line: what to run and how. Parsing only; main() acts on the result.
// Unknown options are reported in `error` and stop the run with a usage line.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;   // no window: the null renderer
    bool fixedStep = false;  // frames advance by the animation interval instead of the real clock
    long frames = -1;        // frames to run before quitting; -1 runs until the game ends
    bool help = false;
    std::string error;       // empty when the line parsed

    static CommandLine parse(const std::vector<std::string>& args);
    static CommandLine parse(int argc, char** argv);
    static const char* usage();
};
