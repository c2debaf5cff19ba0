#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool parseCount(const std::string& text, long& out)
{
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 0)
        return false;
    out = value;
    return true;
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
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--fixed-step") {
            line.fixedStep = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--frames") {
            if (i + 1 >= args.size() || !parseCount(args[i + 1], line.frames)) {
                line.error = "--frames needs a whole number of frames";
                return line;
            }
            ++i;
        } else {
            line.error = "unknown option " + arg;
            return line;
        }
    }
    return line;
}

const char* CommandLine::usage()
{
    return "usage: shelvio [--headless] [--frames N] [--fixed-step]";
}
