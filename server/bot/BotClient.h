// BotClient — a scripted player that speaks the game protocol over loopback: the gateway's
// "access", login, the store and shelf lists, a whole quiz stage, and any hand-written frame a
// test wants to send. Owns one blocking TCP socket. One thread per bot; not shared.
//
// Every wait has a time limit, so a silent server fails a test instead of hanging it. Messages
// that arrive while the bot waits for another number are kept (seen()) in arrival order.
#pragma once

#include <json/json.h>

#include <chrono>
#include <deque>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace server {

class BotClient {
public:
    // What to answer to question `index` (1–10, 11 the stamp question): 1–4, or 0 for a time-out.
    using AnswerPolicy = std::function<int(int index)>;

    BotClient() = default;
    ~BotClient();
    BotClient(const BotClient&) = delete;
    BotClient& operator=(const BotClient&) = delete;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // How long playStage waits after a question before it sends a chosen answer (the server refuses
    // answers sooner than a person can give them).
    void setAnswerDelayMs(int ms) { m_answerDelayMs = m_answerDelayMaxMs = ms; }
    // A delay drawn afresh for each answer between the two, as a person's reading time varies.
    void setAnswerDelayMs(int minMs, int maxMs, uint32_t seed)
    {
        m_answerDelayMs = minMs;
        m_answerDelayMaxMs = std::max(minMs, maxMs);
        m_pace.seed(seed);
    }
    [[nodiscard]] bool connect(int port);
    void disconnect();
    bool connected() const { return m_fd >= 0; }

    // Asks the gateway at `gatewayPort` for the game server and returns its port.
    [[nodiscard]] bool askGateway(int gatewayPort, int& gamePort);

    [[nodiscard]] bool sendRaw(const std::string& bytes);
    [[nodiscard]] bool send(int msgid, Json::Value body = Json::Value(Json::objectValue));
    // The next frame's body as received; false on time-out or a closed connection.
    [[nodiscard]] bool receiveRaw(std::string& body);
    [[nodiscard]] bool receive(Json::Value& message);
    // Waits for message `msgid`, keeping the others in seen().
    [[nodiscard]] bool await(int msgid, Json::Value& message);
    // send() then await(replyId); the round trip is added to latencies().
    [[nodiscard]] bool request(int msgid, Json::Value body, int replyId, Json::Value& reply);
    // True when the server closed the connection within the time limit.
    bool closedByPeer();

    // Logs in (as a guest when `userId` is empty) and reads the login pushes up to 119.
    [[nodiscard]] bool login(const std::string& userId = "", const std::string& password = "");
    // Joins the shelf and answers until the stage end (push 20), which lands in `end`.
    [[nodiscard]] bool playStage(int storeNo, int shelfNo, const AnswerPolicy& policy, Json::Value& end, bool catchStamps = true);
    // Buys `num` of article `no` in the shop; true only when the purchase went through.
    [[nodiscard]] bool buy(int no, int num);

    const Json::Value& loginReply() const { return m_loginReply; }
    std::deque<Json::Value>& seen() { return m_seen; }
    const std::vector<double>& latencies() const { return m_latenciesMs; }
    const std::string& lastError() const { return m_error; }

private:
    bool fail(const std::string& why);
    bool readExactly(char* data, size_t size);

    int m_fd = -1;
    int m_timeoutMs = 10000;
    int m_answerDelayMs = 0;
    int m_answerDelayMaxMs = 0;
    std::minstd_rand m_pace;
    Json::Value m_loginReply;
    std::deque<Json::Value> m_seen;
    std::vector<double> m_latenciesMs;
    std::string m_error;
};

} // namespace server
