/*
 * Turns the program's arguments into a CommandLine, using one option table for both flags and
 * setting files. The arguments are read twice: first for setting files, then from left to right
 * for everything else. The first problem ends the parse with its text in error, and the fields
 * filled so far stay filled, so a caller must look at error before using the rest. Values from a
 * setting file are turned into text and go through the same table functions, so both sources meet
 * the same limits.
 */
#include "CommandLine.h"

#include "DesktopSettings.h"
#include "SettingsFile.h"

#include <json/json.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

constexpr int kMaxWindowSide = 8192;

// Reads a whole number from 0 up and leaves out alone on failure. The end pointer must reach the
// end of the text, so "12x" is refused.
bool parseCount(const std::string& text, long& out)
{
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would make a good number
    // fail.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 0)
        return false;
    out = value;
    return true;
}

// Takes a finite number above zero, used for both seconds and speed. strtod also reads forms such
// as "1e3" (1000) and "inf"; the finite test refuses the latter.
bool parseSeconds(const std::string& text, double& out)
{
    if (text.empty() || text.size() > 24)
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0)
        return false;
    out = value;
    return true;
}

bool parseWindow(const std::string& text, int& width, int& height)
{
    // The split is at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
    // "720x2" is not a number. Both sides must pass before either output is written.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    long w = 0;
    long h = 0;
    if (!parseCount(text.substr(0, x), w) || !parseCount(text.substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// One option: its name (without dashes), whether it takes a value, and how to apply the value.
struct Option {
    const char* name;
    bool takesValue;
    // Gets the text after the option, or an empty one for an option without a value. Returning
    // false refuses the value, though the field may already have been written by then.
    std::function<bool(CommandLine&, const std::string&)> apply;
    const char* problem; // said when the value is refused
};

const std::vector<Option>& options()
{
    // Built once, on the first call, and constant afterwards, so the pointers findOption returns
    // into it stay valid.
    static const std::vector<Option> table = {
        {"resources", true, [](CommandLine& l, const std::string& v) { l.resources = v; return !v.empty(); },
         "--resources needs a folder"},
        {"writable", true, [](CommandLine& l, const std::string& v) { l.writable = v; return !v.empty(); },
         "--writable needs a folder"},
        {"window", true, [](CommandLine& l, const std::string& v) { return parseWindow(v, l.windowWidth, l.windowHeight); },
         "--window needs WIDTHxHEIGHT, each 1 to 8192"},
        {"headless", false, [](CommandLine& l, const std::string&) { l.headless = true; return true; }, ""},
        {"gateway", true, [](CommandLine& l, const std::string& v) {
             std::string host;
             int port = 0;
             // The text is stored whole; host and port serve only to check that it can be split.
             l.gateway = v;
             return CommandLine::splitGateway(v, host, port);
         },
         "--gateway needs HOST:PORT with a port of 1 to 65535"},
        {"resource-url", true, [](CommandLine& l, const std::string& v) { l.resourceUrl = v; return !v.empty(); },
         "--resource-url needs a URL"},
        {"script", true, [](CommandLine& l, const std::string& v) { l.script = v; return !v.empty(); },
         "--script needs a file"},
        {"fixed-step", false, [](CommandLine& l, const std::string&) { l.fixedStep = true; return true; }, ""},
        {"frames", true, [](CommandLine& l, const std::string& v) { return parseCount(v, l.frames); },
         "--frames needs a whole number of frames"},
        {"seconds", true, [](CommandLine& l, const std::string& v) { return parseSeconds(v, l.seconds); },
         "--seconds needs a positive number of seconds"},
        {"speed", true, [](CommandLine& l, const std::string& v) { return parseSeconds(v, l.speed) && l.speed <= 1000; },
         "--speed needs a positive number of game seconds per real second, at most 1000"},
        {"log", true, [](CommandLine& l, const std::string& v) { l.log = v; return !v.empty(); },
         "--log needs a file"},
        {"platform", true, [](CommandLine& l, const std::string& v) {
             long n = 0;
             // parseCount has already refused negative numbers, so 0 to 1000 pass and the cast to
             // int cannot overflow.
             if (!parseCount(v, n) || n > 1000)
                 return false;
             l.platform = int(n);
             return true;
         },
         "--platform needs a channel number"},
    };
    return table;
}

// Takes the name without dashes and returns null when it is unknown. "settings" and "help" are not
// in the table because parse handles them itself, so isOption answers false for both.
const Option* findOption(const std::string& name)
{
    for (const Option& option : options()) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

} // namespace

CommandLine CommandLine::parse(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args);
}

CommandLine CommandLine::parse(const std::vector<std::string>& args)
{
    CommandLine line;
    // The setting file first, so that the flags given win over it.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--settings")
            continue;
        if (i + 1 >= args.size()) {
            line.error = "--settings needs a file";
            return line;
        }
        std::string text;
        if (!SettingsFile::readFile(args[i + 1], text)) {
            line.error = "cannot read the setting file " + args[i + 1];
            return line;
        }
        // No error text is added here, so a failing applySettings must have filled line.error.
        if (!applySettings(line, text, args[i + 1]))
            return line;
        // With several setting files, each is applied in order and the last path is kept.
        line.settings = args[i + 1];
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after help, so a bad option later on still sets error.
            line.help = true;
            continue;
        }
        if (arg == "--settings") {
            // Skips the path as well, which would otherwise be reported as an unknown option. The
            // first pass made sure that it exists.
            ++i;
            continue;
        }
        // rfind from position 0 tests only the start of the argument: "--window" looks up
        // "window", while a bare "window" counts as unknown.
        const Option* option = arg.rfind("--", 0) == 0 ? findOption(arg.substr(2)) : nullptr;
        if (!option) {
            line.error = "unknown option " + arg;
            return line;
        }
        std::string value;
        if (option->takesValue) {
            if (i + 1 >= args.size()) {
                line.error = option->problem;
                return line;
            }
            // The next argument is the value even if it starts with dashes, and the increment
            // keeps the loop from reading it as an option.
            value = args[++i];
        }
        if (!option->apply(line, value)) {
            line.error = option->problem;
            return line;
        }
    }
    return line;
}

bool CommandLine::applySettings(CommandLine& line, const std::string& text, const std::string& origin)
{
    // Host settings are checked against a scratch copy and kept for the host, which reads its own
    // stored file first.
    DesktopSettings scratch;
    Json::Value hostMembers(Json::objectValue);
    if (!SettingsFile::apply(text, origin, SettingsFile::Mode::Strict, &line, &scratch, line.error, &hostMembers))
        return false;
    // Merged by name, so a later file replaces the members it repeats and leaves the others from
    // earlier files.
    for (const std::string& name : hostMembers.getMemberNames())
        line.hostSettings[name] = hostMembers[name];
    return true;
}

bool CommandLine::isOption(const std::string& name)
{
    return findOption(name) != nullptr;
}

// Applies one setting by turning its JSON value into the text a flag would carry, so 60 and "60"
// have the same effect. On failure, problem holds the reason.
bool CommandLine::applyOption(CommandLine& line, const std::string& name, const Json::Value& value,
                              std::string& problem)
{
    const Option* option = findOption(name);
    if (!option) {
        problem = "unknown setting \"" + name + "\"";
        return false;
    }
    std::string asText;
    if (!option->takesValue) {
        if (!value.isBool()) {
            problem = "\"" + name + "\" must be true or false";
            return false;
        }
        // False succeeds without changing anything, so it does not switch off a flag that is
        // already on.
        if (!value.asBool())
            return true;
    } else if (value.isString()) {
        asText = value.asString();
    } else if (value.isNumeric()) {
        Json::StreamWriterBuilder writer;
        asText = Json::writeString(writer, value);
    } else {
        problem = "\"" + name + "\" must be a text or a number";
        return false;
    }
    if (!option->apply(line, asText)) {
        problem = option->problem;
        return false;
    }
    return true;
}

bool CommandLine::splitGateway(const std::string& gateway, std::string& host, int& port)
{
    // The last colon separates the port, so a host may contain colons itself: "[::1]:8080" gives
    // "[::1]" and 8080. A colon in first place means an empty host and is refused. Both outputs
    // stay untouched on failure.
    const size_t colon = gateway.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    long value = 0;
    if (!parseCount(gateway.substr(colon + 1), value) || value < 1 || value > 65535)
        return false;
    host = gateway.substr(0, colon);
    port = int(value);
    return true;
}

// Written by hand apart from the option table, so a new option has to be added in both places. The
// brackets suggest pairings that parse does not enforce: --speed is accepted without --fixed-step.
const char* CommandLine::usage()
{
    return "usage: shelvio [--resources DIR] [--writable DIR] [--window WxH | --headless] [--gateway HOST:PORT]\n"
           "               [--resource-url URL] [--script FILE] [--fixed-step [--speed X]] [--frames N | --seconds S]\n"
           "               [--log FILE] [--platform N] [--settings FILE]\n"
           "script commands: wait S | wait-scene KIND [T] | wait-node PATH [T] | tap X Y | tap-node PATH |\n"
           "               drag X1 Y1 X2 Y2 S | key back | type TEXT | screenshot FILE | dump FILE |\n"
           "               wait-file FILE [T] | include FILE [T] | quit [CODE]   (see README.md)";
}
