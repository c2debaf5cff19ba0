/*
 * Runs one thread per bot through runClients(), which releases them together, merges their samples
 * under a lock and times the whole run. The public functions differ in the body they pass: whole
 * stages, joining duel rooms, whole duels or raw echoes. A Rendezvous inside a body lines the
 * clients up, and for it each client has to arrive even after a failure. A body reports through
 * its latencies, error and login arguments and its return value.
 */
#include "LoadDriver.h"

#include "BotClient.h"
#include "FrameReader.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace server {
namespace {

// Keeps the client threads back until runClients() has created them all, so the early ones get no
// head start.
struct StartGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return open; });
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};

// Holds every client until all of them arrived (whether their previous step worked or not).
struct Rendezvous {
    std::mutex mutex;
    std::condition_variable cv;
    // Arrivals still due. It only counts down, so a Rendezvous serves one meeting, and a count
    // above the real arrivals would hold its clients forever.
    int waiting;
    explicit Rendezvous(int count)
        : waiting(count)
    {
    }
    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (--waiting == 0) {
            cv.notify_all();
            return;
        }
        cv.wait(lock, [this] { return waiting == 0; });
    }
};

// Calls body(i, latencies, error, login) on one thread per client and returns once all have ended.
// The body fills its own vector, and the shared result is touched just once per client, under the
// mutex, so locking does not disturb the timings.
template <typename Body>
LoadResult runClients(int clients, Body body)
{
    LoadResult result;
    result.clients = clients;
    std::mutex mutex;
    StartGate gate;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(clients));
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            gate.wait();
            std::vector<double> latencies;
            std::string error;
            double login = -1;
            const bool ok = body(i, latencies, error, login);
            std::lock_guard<std::mutex> lock(mutex);
            if (login >= 0)
                result.loginLatenciesMs.push_back(login);
            result.latenciesMs.insert(result.latenciesMs.end(), latencies.begin(), latencies.end());
            result.replies += static_cast<int>(latencies.size());
            if (!ok) {
                ++result.failures;
                if (result.firstError.empty())
                    result.firstError = error;
            }
        });
    }
    const auto start = std::chrono::steady_clock::now();
    gate.release();
    for (std::thread& t : threads)
        t.join();
    // Counts from the gate's release to the last join, so ramps and waits for other clients are
    // included.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

double LoadResult::percentile(double p) const
{
    return percentile(latenciesMs, p);
}

// Takes the samples by value because it sorts them. The index is p percent of the count, rounded
// down and capped at the last sample: with 4 samples p = 50 gives index 2, and p = 100 gives 4,
// capped to 3.
double LoadResult::percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[at];
}

namespace {

// Sleeps until `when`, sending the keep-alive every 15 s so that a long wait is not an idle one.
bool waitConnected(BotClient& bot, std::chrono::steady_clock::time_point when)
{
    constexpr auto kKeepAlive = std::chrono::seconds(15);
    auto lastSent = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < when) {
        // Wakes at whichever comes first, the target or the next keep-alive: a 40 s wait sends at
        // about 15 s and 30 s. A target already past skips the loop.
        std::this_thread::sleep_until(std::min(when, lastSent + kKeepAlive));
        if (std::chrono::steady_clock::now() >= lastSent + kKeepAlive) {
            if (!bot.sendRaw("0002{}"))
                return false;
            lastSent = std::chrono::steady_clock::now();
        }
    }
    return true;
}

} // namespace

LoadResult runStageBots(int gatewayPort, int clients, int timeoutMs)
{
    PlayerPlan plan;
    plan.clients = clients;
    plan.timeoutMs = timeoutMs;
    return runStageBots(gatewayPort, plan);
}

LoadResult runStageBots(int gatewayPort, const PlayerPlan& plan)
{
    const auto start = std::chrono::steady_clock::now();
    // With a ramp, play begins 1 s after its end, which gives the last logins time to finish. For
    // 5 clients, rampMs 10000 and startSpreadMs 5000, logins fall at 0, 2, 4, 6 and 8 s and stages
    // start at 11, 12, 13, 14 and 15 s.
    const auto playAt = start + std::chrono::milliseconds(plan.rampMs > 0 ? plan.rampMs + 1000 : 0);
    Rendezvous allDone(plan.clients);
    return runClients(plan.clients, [&](int i, std::vector<double>& latencies, std::string& error, double& login) {
        BotClient bot;
        bot.setTimeoutMs(plan.timeoutMs);
        bot.setAnswerDelayMs(plan.answerMinMs, plan.answerMaxMs, plan.seed * 7919u + static_cast<uint32_t>(i));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<int64_t>(plan.rampMs) * i / std::max(plan.clients, 1)));
        int gamePort = 0;
        Json::Value end;
        const auto myStart = playAt + std::chrono::milliseconds(static_cast<int64_t>(plan.startSpreadMs) * i / std::max(plan.clients, 1));
        // The chain stops at the first step that fails, yet nothing returns early, because the
        // client still has to reach allDone below.
        bool ok = bot.askGateway(gatewayPort, gamePort) && bot.connect(gamePort) && bot.login() && waitConnected(bot, myStart)
            && bot.playStage(1, 1, [](int) { return 1; }, end);
        if (ok && end["stars"].asInt() != 3) {
            error = "a stage with right answers did not give three stars";
            ok = false;
        } else if (ok && plan.buyArticle > 0) {
            ok = bot.buy(plan.buyArticle, 1);
        }
        if (!ok && error.empty())
            error = bot.lastError();
        // Here latenciesMs keeps the login sample as well, unlike in the match and duel runs; its
        // first entry is also reported as the login.
        latencies = bot.latencies();
        if (!latencies.empty())
            login = latencies.front();
        allDone.arriveAndWait(); // every player stays connected until the whole crowd is through
        return ok;
    });
}

LoadResult runMatchBots(int gatewayPort, int clients, int rooms, int timeoutMs)
{
    Rendezvous loggedIn(clients);
    return runClients(clients, [&](int i, std::vector<double>& latencies, std::string& error, double& login) {
        BotClient bot;
        bot.setTimeoutMs(timeoutMs);
        int gamePort = 0;
        const bool ready = bot.askGateway(gatewayPort, gamePort) && bot.connect(gamePort) && bot.login();
        if (!bot.latencies().empty())
            login = bot.latencies().front();
        // Comes before the test of `ready`: a client that failed to log in must still be counted,
        // or the others would wait forever.
        loggedIn.arriveAndWait();
        if (!ready) {
            error = bot.lastError();
            return false;
        }
        // Room 0 of halls 1, 2, …: the rooms every new player may enter.
        Json::Value join(Json::objectValue);
        // Needs rooms >= 1. With rooms = 5, client 7 gets 10 * (1 + 2) + 1 = 31, the same room as
        // client 2.
        join["rno"] = 10 * (1 + i % rooms) + 1;
        const auto start = std::chrono::steady_clock::now();
        Json::Value paired;
        if (!bot.send(protocol::CMD_PK1_JOIN, join) || !bot.await(protocol::CMD_PK1_PAIR, paired)) {
            error = bot.lastError();
            return false;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (wire::readInt(paired, "result") != protocol::result::kOk || paired["opponent"]["name"].asString().empty()) {
            error = "push 46 without a rival: " + wire::write(paired);
            return false;
        }
        return true;
    });
}

LoadResult runDuelBots(int gatewayPort, int clients, int rooms, int timeoutMs)
{
    Rendezvous loggedIn(clients);
    std::mutex pushMutex;
    std::vector<double> pushes;
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    LoadResult result = runClients(clients, [&](int i, std::vector<double>& latencies, std::string& error, double& login) {
        BotClient bot;
        bot.setTimeoutMs(timeoutMs);
        int gamePort = 0;
        const bool ready = bot.askGateway(gatewayPort, gamePort) && bot.connect(gamePort) && bot.login();
        if (!bot.latencies().empty())
            login = bot.latencies().front();
        loggedIn.arriveAndWait();
        Json::Value join(Json::objectValue);
        join["rno"] = 10 * (1 + i % rooms) + 1;
        Json::Value paired;
        if (!ready || !bot.send(protocol::CMD_PK1_JOIN, join) || !bot.await(protocol::CMD_PK1_PAIR, paired)) {
            error = bot.lastError();
            return false;
        }
        // Takes messages queued in bot.seen() before reading new ones from the connection, so that
        // none is left behind there.
        const auto next = [&](Json::Value& m) {
            if (!bot.seen().empty()) {
                m = bot.seen().front();
                bot.seen().pop_front();
                return true;
            }
            return bot.receive(m);
        };
        // Push delays of this client, merged into `pushes` when push 55 arrives; a duel that
        // breaks off earlier adds none.
        std::vector<double> own;
        std::optional<Clock::time_point> answeredAt;
        for (;;) {
            Json::Value m;
            if (!next(m)) {
                error = bot.lastError();
                return false;
            }
            const int msgid = wire::readInt(m, "msgid");
            // Closes the measurement begun by the last answer. It stands ahead of the filter
            // below, so a question this client may not answer ends it too; the first question
            // finds no answer to measure.
            if ((msgid == protocol::CMD_PK1_QUESTION || msgid == protocol::CMD_PK1_PASS) && answeredAt) {
                own.push_back(msSince(*answeredAt));
                answeredAt.reset();
            }
            if (msgid == protocol::CMD_PK1_PASS) {
                std::lock_guard<std::mutex> lock(pushMutex);
                pushes.insert(pushes.end(), own.begin(), own.end());
                if (wire::readInt(m, "result") != protocol::result::kOk) {
                    error = "push 55 with an error: " + wire::write(m);
                    return false;
                }
                return true;
            }
            // Other messages, such as a reply to a real answer, are dropped here, as is a "turns"
            // question that carries no "replier", so no answer goes out for it.
            if (msgid != protocol::CMD_PK1_QUESTION || (m["type"] == "turns" && !m.isMember("replier")))
                continue;
            // This probe times a request and its reply without waiting for the rival; the real
            // answer after it is timed to the next push instead.
            Json::Value refused(Json::objectValue);
            refused["submit"] = "none";
            const auto asked = Clock::now();
            Json::Value reply;
            if (!bot.send(protocol::CMD_PK1_SUBMIT, refused) || !bot.await(protocol::CMD_PK1_SUBMIT, reply)) {
                error = bot.lastError();
                return false;
            }
            latencies.push_back(msSince(asked));
            Json::Value answer(Json::objectValue);
            answer["submit"] = i % 2 == 0 ? 1 : 2;
            answeredAt = Clock::now();
            if (!bot.send(protocol::CMD_PK1_SUBMIT, answer)) {
                error = bot.lastError();
                return false;
            }
        }
    });
    // runClients() has joined the threads by now, so `pushes` needs no lock.
    result.pushLatenciesMs = std::move(pushes);
    return result;
}

LoadResult runEchoClients(int port, int clients, int rounds, int timeoutMs)
{
    return runClients(clients, [&](int, std::vector<double>& latencies, std::string& error, double&) {
        BotClient bot;
        bot.setTimeoutMs(timeoutMs);
        if (!bot.connect(port)) {
            error = bot.lastError();
            return false;
        }
        // The answer request as the client writes it; the echo server sends it back unchanged.
        const std::string body = "{\"agentsession\":\"\",\"agentuid\":\"\",\"msgid\":" + std::to_string(protocol::CMD_Answer)
            + ",\"submit\":1}\n";
        const std::string frame = FrameReader::encode(body);
        for (int r = 0; r < rounds; ++r) {
            const auto start = std::chrono::steady_clock::now();
            std::string echoed;
            if (!bot.sendRaw(frame) || !bot.receiveRaw(echoed) || echoed != body) {
                // A wrong echo is no error of the bot's own, so lastError() can be empty and the
                // mismatch needs its own text.
                error = bot.lastError().empty() ? "echo mismatch" : bot.lastError();
                return false;
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return true;
    });
}

} // namespace server
