// shelvio-server: the reference game server. Parses the flags, starts the server on loopback,
// prints the ports in use on one line and serves until SIGINT or SIGTERM.
#include "CommandLine.h"
#include "Log.h"
#include "Server.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

server::Server* g_server = nullptr;

void onSignal(int)
{
    if (g_server)
        g_server->stop();
}

} // namespace

int main(int argc, char** argv)
{
    server::CommandLine line;
    std::string error;
    if (!server::parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "shelvio-server: %s\n%s", error.c_str(), server::usageText());
        return 2;
    }
    if (line.help) {
        std::fputs(server::usageText(), stdout);
        return 0;
    }
    if (!line.logFile.empty() && !server::Log::openFile(line.logFile))
        std::fprintf(stderr, "shelvio-server: cannot open the log file %s; logging to standard error\n", line.logFile.c_str());

    std::signal(SIGPIPE, SIG_IGN);
    // Hundreds of players need as many descriptors as the system allows this process.
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    server::Server srv(line.options);
    if (!srv.start()) {
        std::fprintf(stderr, "shelvio-server: start failed (see the log)\n");
        return 1;
    }
    g_server = &srv;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::printf("listening gateway=%d game=%d http=%d\n", srv.gatewayPort(), srv.gamePort(), srv.httpPort());
    std::fflush(stdout);
    SLOG("server: listening gateway=%d game=%d http=%d, data %s, database %s", srv.gatewayPort(), srv.gamePort(), srv.httpPort(),
        line.options.dataDir.c_str(), line.options.dbPath.c_str());
    srv.run();
    g_server = nullptr;
    SLOG("server: stopped");
    server::Log::close();
    return 0;
}
