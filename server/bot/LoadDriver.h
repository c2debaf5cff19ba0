// LoadDriver — runs many bot players at once against a game server (each asks the gateway, logs in
// as a new guest, plays one whole stage with right answers and buys once, or joins a duel room), or many echo
// clients against the echo baseline, and gathers every reply latency. One thread per client; the caller's thread waits.
#pragma once

#include <string>
#include <vector>

namespace server {

struct LoadResult {
    int clients = 0;
    int failures = 0;
    int replies = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;      // every reply
    std::vector<double> loginLatenciesMs; // the login replies alone (they wait for the password hash)
    std::vector<double> pushLatenciesMs;  // duels: from an answer to the next push (question or result)
    std::string firstError;

    double percentile(double p) const; // of latenciesMs; 0 when there are no samples
    static double percentile(std::vector<double> samples, double p);
};

// How a crowd of stage players behaves. With a ramp, client i logs in at i/clients of it and
// starts its stage once the ramp is over, at i/clients of the start spread after it, so all of them
// are connected at once; each keeps its connection until every client of the crowd is done.
struct PlayerPlan {
    int clients = 1;
    int timeoutMs = 30000;
    int rampMs = 0;
    int startSpreadMs = 0;
    int answerMinMs = 320; // a little over the server's default minimum from a question to its answer
    int answerMaxMs = 320;
    int buyArticle = 1;    // bought once after the stage (a one-star question card, 100 "jetton"); 0 = no purchase
    uint32_t seed = 1;     // the answer delays' draw
};

LoadResult runStageBots(int gatewayPort, const PlayerPlan& plan);
LoadResult runStageBots(int gatewayPort, int clients, int timeoutMs);
// Every client logs in as a new guest; once all are in, all join room 0 of one of the first `rooms`
// halls at once (client i the hall 1 + i mod rooms). The latencies are join to push 46, one each.
LoadResult runMatchBots(int gatewayPort, int clients, int rooms, int timeoutMs);
// As runMatchBots, then every pair plays its whole duel: client i answers every question it may
// answer, right when i is even and wrong when odd, at once. latenciesMs are the replies to one
// refused answer per question (the duel's reply path); pushLatenciesMs run from an answer to the
// next push 35 or 55 (including the rival's answer where the question waits for it).
LoadResult runDuelBots(int gatewayPort, int clients, int rooms, int timeoutMs);
// Each client sends `rounds` frames of a login-sized body and waits for each echo.
LoadResult runEchoClients(int port, int clients, int rounds, int timeoutMs);

} // namespace server
