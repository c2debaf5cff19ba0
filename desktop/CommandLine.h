// The desktop client's command line: what to run and how. Parsing only; main() acts on the result.
//
// Every flag has a setting-file equivalent: `--settings FILE` reads a JSON object whose members are
// the flag names without the dashes ({"resources": "...", "window": "480x720", "headless": true,
// "frames": 60, ...}); flags given on the command line win over the file. The same file may hold
// the host's settings too (DesktopSettings keys, read by the one SettingsFile reader); those are
// checked here and kept in `hostSettings`, to be applied over the stored desktop_settings.json.
// Values are checked (sizes, counts, ports); the first problem is reported in `error` and stops the
// run with a usage line. Plain data; any thread.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

struct CommandLine {
    std::string resources;    // the resource folder (default: "Resources" beside the executable)
    std::string writable;     // the writable folder (default: a folder in the user's home)
    bool headless = false;    // an offscreen target (of the --window size) instead of a window
    int windowWidth = 640;    // the frame in pixels
    int windowHeight = 960;
    std::string gateway;      // HOST:PORT replacing the address of Url.json; empty keeps it
    std::string resourceUrl;  // replaces the string-table text "RESOURCE_URL"; empty keeps it
    std::string script;       // a script file of commands to run
    bool fixedStep = false;   // frames advance by the animation interval instead of the real clock
    long frames = -1;         // frames to run before quitting; -1 runs until the game ends
    double seconds = -1;      // or virtual/real seconds to run; -1 for no limit
    // A fixed-step run kept to this many game seconds per real second (-1: as fast as frames go).
    // A headless run with a speed draws only the frames its screenshots keep, since drawing in
    // software is nearly all of a frame's cost; the speed keeps the game's clock from running far
    // ahead of the network and the server.
    double speed = -1;
    std::string log;          // also write the debug log to this file
    int platform = 1;         // the store channel the app shell uses
    std::string settings;     // the setting file that was read, if any
    Json::Value hostSettings; // the host settings of that file (an object; empty without any)
    bool help = false;
    std::string error;        // empty when the line parsed

    static CommandLine parse(const std::vector<std::string>& args);
    static CommandLine parse(int argc, char** argv);
    // Applies a setting file's text (the JSON object described above) to `line`; false with
    // `line.error` set when it does not parse or holds a bad value.
    static bool applySettings(CommandLine& line, const std::string& text, const std::string& origin);
    // Whether `name` is an option (a flag name without its dashes).
    static bool isOption(const std::string& name);
    // One option from a setting file's value: true/false for a flag, a text or a number otherwise.
    // False with `problem` set when the value is refused.
    static bool applyOption(CommandLine& line, const std::string& name, const Json::Value& value, std::string& problem);
    static const char* usage();

    // The gateway split into host and port; false when it is not HOST:PORT with a port of 1-65535.
    static bool splitGateway(const std::string& gateway, std::string& host, int& port);
};
