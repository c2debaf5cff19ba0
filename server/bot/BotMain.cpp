// shelvio-bot: plays whole stages against a running shelvio-server on loopback.
//   shelvio-bot --gateway-port P [--clients N] [--timeout-ms T]
//   shelvio-bot --gateway-port P --pvp [--clients N] [--rooms R] [--timeout-ms T]
//   shelvio-bot --gateway-port P --duel [--clients N] [--rooms R] [--timeout-ms T]
//   shelvio-bot --echo [--clients N] [--rounds R]
// Each client asks the gateway, logs in as a new guest and plays shelf 1 with right answers; with
// --pvp all clients, once logged in, join duel rooms at the same moment (R rooms, client i in
// room 0 of hall 1 + i mod R) and wait for their rival (push 46); with --echo the clients instead
// exchange R frames each with an in-process raw echo server, the baseline for the reply latency;
// with --duel the paired clients then play their whole duels (even clients right, odd wrong).
// Prints the latencies; exits non-zero when any client failed.
#include "EchoServer.h"
#include "LoadDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    int gatewayPort = 17001;
    int clients = 1;
    int timeoutMs = 30000;
    int rounds = 14;
    int rooms = 5;
    bool echo = false;
    bool pvp = false;
    bool duel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--duel") {
            duel = pvp = true;
            continue;
        }
        if (flag == "--echo" || flag == "--pvp") {
            (flag == "--echo" ? echo : pvp) = true;
            continue;
        }
        const int value = i + 1 < argc ? std::atoi(argv[++i]) : 0;
        if (flag == "--gateway-port")
            gatewayPort = value;
        else if (flag == "--clients")
            clients = value;
        else if (flag == "--timeout-ms")
            timeoutMs = value;
        else if (flag == "--rounds")
            rounds = value;
        else if (flag == "--rooms")
            rooms = std::max(1, std::min(5, value));
        else {
            std::fprintf(stderr, "usage: shelvio-bot --gateway-port P [--pvp [--rooms R]] [--clients N] [--timeout-ms T]"
                                 " | --echo [--clients N] [--rounds R]\n");
            return 2;
        }
    }
    server::LoadResult r;
    server::EchoServer echoServer;
    if (echo) {
        if (!echoServer.start()) {
            std::fprintf(stderr, "shelvio-bot: the echo server did not start\n");
            return 1;
        }
        r = server::runEchoClients(echoServer.port(), clients, rounds, timeoutMs);
        echoServer.stop();
    } else if (duel) {
        r = server::runDuelBots(gatewayPort, clients, rooms, timeoutMs);
    } else if (pvp) {
        r = server::runMatchBots(gatewayPort, clients, rooms, timeoutMs);
    } else {
        r = server::runStageBots(gatewayPort, clients, timeoutMs);
    }
    std::printf("%s clients=%d failures=%d replies=%d seconds=%.2f p50=%.3fms p99=%.3fms\n", echo ? "echo" : pvp ? "pvp" : "game", r.clients,
        r.failures, r.replies, r.seconds, r.percentile(50), r.percentile(99));
    if (duel) {
        std::printf("duel replies p50=%.3fms p99=%.3fms over %zu; answer to next push p50=%.3fms p99=%.3fms over %zu\n",
            r.percentile(50), r.percentile(99), r.latenciesMs.size(), server::LoadResult::percentile(r.pushLatenciesMs, 50),
            server::LoadResult::percentile(r.pushLatenciesMs, 99), r.pushLatenciesMs.size());
    } else if (pvp) {
        std::printf("join to push 46: p50=%.3fms p99=%.3fms max=%.3fms over %zu players; login p50=%.3fms\n", r.percentile(50), r.percentile(99),
            r.percentile(100), r.latenciesMs.size(), server::LoadResult::percentile(r.loginLatenciesMs, 50));
    } else if (!echo) {
        std::vector<double> inGame(r.latenciesMs);
        // Everything but the logins: shelves, join and every answer round.
        for (double login : r.loginLatenciesMs) {
            auto it = std::find(inGame.begin(), inGame.end(), login);
            if (it != inGame.end())
                inGame.erase(it);
        }
        std::printf("login p50=%.3fms p99=%.3fms; in-game p50=%.3fms p99=%.3fms\n", server::LoadResult::percentile(r.loginLatenciesMs, 50),
            server::LoadResult::percentile(r.loginLatenciesMs, 99), server::LoadResult::percentile(inGame, 50),
            server::LoadResult::percentile(inGame, 99));
    }
    if (r.failures)
        std::printf("first error: %s\n", r.firstError.c_str());
    return r.failures ? 1 : 0;
}
