// CommandLine — the flags of shelvio-server, parsed into ServerOptions. Stateless.
#pragma once

#include "Server.h"

#include <string>

namespace server {

struct CommandLine {
    ServerOptions options;
    std::string logFile;
    bool help = false;
};

// False with `error` set for an unknown flag or a bad value. `executable` is argv[0]'s folder,
// used for the default data folder (Resources next to the executable, else ./Resources) and the
// default database (shelvio.db next to the executable).
[[nodiscard]] bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
const char* usageText();

} // namespace server
