/*
 * Turns the argument list into server options in one pass from left to right, then fills in the
 * two paths that depend on where the program lies. Flags without a value are handled first; the
 * others take the next argument as their value, and numbers go through one parser with a range per
 * flag. The first bad flag or value ends the parse, and by then earlier flags have already changed
 * the result, so it is complete only on success. A flag given twice keeps its last value.
 */
#include "CommandLine.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace server {
namespace {

// Follows symbolic links, so a link to a folder counts; a path that is missing or cannot be
// examined does not.
bool isDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Leaves out untouched on failure, so a caller that copies it anyway gets the value it held
// before.
bool toNumber(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an older error
    // would make a good number look bad.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Refuses overflow, text without digits, text after the digits and numbers outside the range:
    // "80x" stops at the x, and an empty argument never moves end.
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Works on the text of the path alone. A bare name such as "server" gives ".", "bin/server" gives
// "bin", and "/server" gives an empty text, which still forms a right path once a slash and a name
// are added.
std::string folderOf(const char* path)
{
    const std::string text = path ? path : "";
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

} // namespace

const char* usageText()
{
    return "usage: shelvio-server [--gateway-port P] [--game-port P] [--http-port P] [--data DIR] [--db FILE]\n"
           "                      [--seed N] [--log FILE] [--packages DIR] [--pages DIR] [--idle-timeout S]\n"
           "                      [--hash-iterations N] [--sync full|normal] [--workers N]\n"
           "                      [--trust-channel-sessions] [--bot-wait S] [--match-timeout S]\n"
           "                      [--min-answer-ms MS] [--stages-per-minute N]\n"
           "                      [--payment-secret-file FILE] [--no-dev-payments]\n"
           "                      [--duel-start-ms MS] [--duel-pause-ms MS] [--duel-question-seconds S]\n"
           "                      [--duel-card-seconds S] [--duel-disconnect-grace S]\n"
           "                      [--max-game-connections N] [--max-http-connections N] [--max-gateway-connections N]\n"
           "                      [--waiting-per-address N] [--login-deadline S]\n"
           "Listens on 127.0.0.1 only. Default ports: gateway 17001, game 17002, http 17080; 0 picks a free port.\n"
           "Default database: shelvio.db beside the executable.\n";
}

bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error)
{
    ServerOptions& o = out.options;
    bool dataGiven = false;
    bool dbGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            out.help = true;
            // Parsing goes on after a help flag, so a bad flag later on still makes the whole
            // parse fail.
            continue;
        }
        if (flag == "--trust-channel-sessions") {
            o.trustChannelSessions = true;
            continue;
        }
        if (flag == "--no-dev-payments") {
            o.devPayments = false;
            continue;
        }
        // From here on a flag needs a value, so an unknown flag in last place is reported as
        // missing its value, not as unknown.
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(flag);
            return false;
        }
        // Steps the loop past the value too, so it is not read as a flag next time round, even if
        // it begins with dashes.
        const char* value = argv[++i];
        long long number = 0;
        auto port = [&](int& target) {
            if (!toNumber(value, 0, 65535, number))
                return false;
            target = static_cast<int>(number);
            return true;
        };
        bool ok = true;
        if (flag == "--gateway-port")
            ok = port(o.gatewayPort);
        else if (flag == "--game-port")
            ok = port(o.gamePort);
        else if (flag == "--http-port")
            ok = port(o.httpPort);
        else if (flag == "--data") {
            o.dataDir = value;
            dataGiven = true;
        } else if (flag == "--db") {
            o.dbPath = value;
            dbGiven = true;
        } else if (flag == "--packages")
            o.packagesDir = value;
        else if (flag == "--pages")
            o.pagesDir = value;
        else if (flag == "--payment-secret-file")
            o.paymentSecretFile = value;
        else if (flag == "--log")
            out.logFile = value;
        else if (flag == "--seed") {
            // The upper limit is that of the signed parser, so a seed uses at most 63 bits and the
            // cast below keeps its value.
            ok = toNumber(value, 0, LLONG_MAX, number);
            o.seed = static_cast<uint64_t>(number);
        } else if (flag == "--idle-timeout") {
            ok = toNumber(value, 0, 86400, number);
            o.idleTimeoutSeconds = static_cast<int>(number);
        } else if (flag == "--hash-iterations") {
            ok = toNumber(value, 1000, 10000000, number);
            o.hashIterations = static_cast<int>(number);
        } else if (flag == "--max-game-connections" || flag == "--max-http-connections" || flag == "--max-gateway-connections") {
            // Three flags share one range; the nested conditional picks the field itself, not a
            // copy, so the assignment lands in the chosen limit.
            ok = toNumber(value, 1, 1000000, number);
            (flag == "--max-game-connections" ? o.maxGameConnections
                : flag == "--max-http-connections" ? o.maxHttpConnections : o.maxGatewayConnections) = static_cast<int>(number);
        } else if (flag == "--waiting-per-address") {
            ok = toNumber(value, 0, 1000000, number);
            o.waitingPerAddress = static_cast<int>(number);
        } else if (flag == "--login-deadline") {
            ok = toNumber(value, 0, 3600, number);
            o.loginDeadlineSeconds = static_cast<int>(number);
        } else if (flag == "--workers") {
            ok = toNumber(value, 0, 64, number);
            o.workerThreads = static_cast<int>(number);
        } else if (flag == "--bot-wait") {
            ok = toNumber(value, 0, 3600, number);
            o.botWaitSeconds = static_cast<int>(number);
        } else if (flag == "--match-timeout") {
            ok = toNumber(value, 1, 3600, number);
            o.matchTimeoutSeconds = static_cast<int>(number);
        } else if (flag == "--min-answer-ms") {
            ok = toNumber(value, 0, 60000, number);
            o.minAnswerMs = static_cast<int>(number);
        } else if (flag == "--stages-per-minute") {
            ok = toNumber(value, 0, 100000, number);
            o.stageStartsPerMinute = static_cast<int>(number);
        } else if (flag == "--duel-start-ms") {
            ok = toNumber(value, 0, 60000, number);
            o.duel.firstQuestionDelayMs = static_cast<int>(number);
        } else if (flag == "--duel-pause-ms") {
            ok = toNumber(value, 0, 60000, number);
            o.duel.pauseMs = static_cast<int>(number);
        } else if (flag == "--duel-question-seconds") {
            ok = toNumber(value, 1, 600, number);
            o.duel.questionSeconds = static_cast<int>(number);
        } else if (flag == "--duel-card-seconds") {
            ok = toNumber(value, 0, 600, number);
            o.duel.cardPhaseSeconds = static_cast<int>(number);
        } else if (flag == "--duel-disconnect-grace") {
            ok = toNumber(value, 0, 3600, number);
            o.duel.disconnectGraceSeconds = static_cast<int>(number);
        } else if (flag == "--sync") {
            ok = std::string_view(value) == "full" || std::string_view(value) == "normal";
            o.fullSync = std::string_view(value) == "full";
        } else {
            error = "unknown flag " + std::string(flag);
            return false;
        }
        // The number branches above store their result before this check; after a failed parse
        // that is the 0 number began with, and parsing ends here.
        if (!ok) {
            error = "bad value \"" + std::string(value) + "\" for " + std::string(flag);
            return false;
        }
    }
    const std::string exeFolder = folderOf(argc > 0 ? argv[0] : nullptr);
    if (!dataGiven) {
        // A folder beside the program wins; otherwise the path is relative to the folder the
        // process was started in, and nothing here checks that it exists.
        const std::string nextToExe = exeFolder + "/Resources";
        o.dataDir = isDirectory(nextToExe) ? nextToExe : "Resources";
    }
    // Beside the executable (the build folder), so that a run by hand leaves nothing in the
    // folder it was started from.
    if (!dbGiven)
        o.dbPath = exeFolder + "/shelvio.db";
    return true;
}

} // namespace server
