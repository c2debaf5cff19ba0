// shelvio-bot: plays whole stages against a running shelvio-server on loopback.
//   shelvio-bot --gateway-port P [--clients N] [--timeout-ms T] [--ramp-seconds S] [--start-spread-seconds S]
//               [--answer-ms MIN[-MAX]] [--buy ARTICLE] [--seed N] [--samples FILE]
//   shelvio-bot --gateway-port P --pvp [--clients N] [--rooms R] [--timeout-ms T]
//   shelvio-bot --gateway-port P --duel [--clients N] [--rooms R] [--timeout-ms T]
//   shelvio-bot --echo [--clients N] [--rounds R]
// Each client asks the gateway, logs in as a new guest, plays shelf 1 with right answers, waiting
// MIN to MAX ms (default 320) before each answer, and buys one of ARTICLE (default 1; 0 = none);
// with --ramp-seconds the logins are spread over S seconds, the stages start once the ramp is over
// (spread over --start-spread-seconds), and every client stays connected until all are done.
// --samples writes every latency as a line "login MS" or "game MS", so that the runs of several
// bot processes can be put together. With --pvp all clients, once logged in, join duel rooms at
// the same moment (R rooms, client i in room 0 of hall 1 + i mod R) and wait for their rival
// (push 46); with --echo the clients instead exchange R frames each with an in-process raw echo
// server, the baseline for the reply latency; with --duel the paired clients then play their whole
// duels (even clients right, odd wrong).
// Prints the latencies; exits non-zero when any client failed.
#include "EchoServer.h"
#include "LoadDriver.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <cstring>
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
    server::PlayerPlan plan;
    std::string samplesFile;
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
        const char* text = i + 1 < argc ? argv[++i] : "0";
        const int value = std::atoi(text);
        if (flag == "--samples")
            samplesFile = text;
        else if (flag == "--ramp-seconds")
            plan.rampMs = 1000 * std::max(0, value);
        else if (flag == "--start-spread-seconds")
            plan.startSpreadMs = 1000 * std::max(0, value);
        else if (flag == "--answer-ms") {
            const char* dash = std::strchr(text, '-');
            plan.answerMinMs = std::max(0, value);
            plan.answerMaxMs = dash ? std::max(plan.answerMinMs, std::atoi(dash + 1)) : plan.answerMinMs;
        } else if (flag == "--buy")
            plan.buyArticle = std::max(0, value);
        else if (flag == "--seed")
            plan.seed = static_cast<uint32_t>(value);
        else if (flag == "--gateway-port")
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
                                 " [--ramp-seconds S] [--start-spread-seconds S] [--answer-ms MIN[-MAX]] [--buy ARTICLE] [--seed N] [--samples FILE]"
                                 " | --duel [--clients N] [--rooms R] | --echo [--clients N] [--rounds R]\n");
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
        plan.clients = clients;
        plan.timeoutMs = timeoutMs;
        r = server::runStageBots(gatewayPort, plan);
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
        // Everything but the logins: shelves, join, every answer round and the purchase.
        std::vector<double> all(r.latenciesMs);
        std::vector<double> logins(r.loginLatenciesMs);
        std::sort(all.begin(), all.end());
        std::sort(logins.begin(), logins.end());
        std::vector<double> inGame;
        std::set_difference(all.begin(), all.end(), logins.begin(), logins.end(), std::back_inserter(inGame));
        if (!samplesFile.empty()) {
            std::ofstream out(samplesFile);
            for (double ms : logins)
                out << "login " << ms << "\n";
            for (double ms : inGame)
                out << "game " << ms << "\n";
            if (!out)
                std::fprintf(stderr, "shelvio-bot: cannot write %s\n", samplesFile.c_str());
        }
        std::printf("login p50=%.3fms p99=%.3fms; in-game p50=%.3fms p99=%.3fms\n", server::LoadResult::percentile(r.loginLatenciesMs, 50),
            server::LoadResult::percentile(r.loginLatenciesMs, 99), server::LoadResult::percentile(inGame, 50),
            server::LoadResult::percentile(inGame, 99));
    }
    if (r.failures)
        std::printf("first error: %s\n", r.firstError.c_str());
    return r.failures ? 1 : 0;
}
