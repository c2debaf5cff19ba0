/*
 * Drives the game protocol from the client's side over one blocking socket. login(), playStage()
 * and buy() are built on request() or on send() and receive(), which carry JSON in frames headed
 * by a four-digit decimal body length. What arrives while another message is awaited goes to
 * m_seen, which await() searches before it reads the socket. A failing step leaves its reason in
 * m_error through fail() and returns false, which callers pass up.
 */
#include "BotClient.h"

#include "FrameReader.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace server {

using namespace protocol;

BotClient::~BotClient()
{
    disconnect();
}

bool BotClient::fail(const std::string& why)
{
    // The constant false result lets a caller record the reason and leave in one statement.
    m_error = why;
    return false;
}

bool BotClient::connect(int port)
{
    // A repeated connect() closes the earlier socket first, or its descriptor would leak.
    disconnect();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return fail(std::string("socket: ") + std::strerror(errno));
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // The text is taken before disconnect(), because close() may change errno.
        const std::string why = std::string("connect: ") + std::strerror(errno);
        disconnect();
        return fail(why);
    }
    const int one = 1;
    // Small frames leave at once instead of waiting for earlier ones to be acknowledged, which
    // would inflate the measured round trips.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void BotClient::disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Back to -1, so that a later call or the destructor does not close a descriptor number that
    // has since been reused.
    m_fd = -1;
}

bool BotClient::sendRaw(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // The kernel may take only part of the bytes, so the loop goes on from `done`.
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would by default end the process.
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return fail(std::string("send: ") + std::strerror(errno));
        done += static_cast<size_t>(sent);
    }
    return true;
}

bool BotClient::send(int msgid, Json::Value body)
{
    body["msgid"] = msgid;
    const std::string frame = FrameReader::encode(wire::write(body));
    if (frame.empty())
        return fail("body over 9999 bytes");
    return sendRaw(frame);
}

bool BotClient::readExactly(char* data, size_t size)
{
    size_t done = 0;
    // One deadline covers the whole read, so a server that sends a byte now and then cannot
    // stretch it; the time left is worked out again on each pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    while (done < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return fail("time-out waiting for the server");
        pollfd p { m_fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return fail("time-out waiting for the server");
        const ssize_t got = ::recv(m_fd, data + done, size - done, 0);
        // closedByPeer() compares m_error with this exact text, so the two must change together.
        if (got == 0)
            return fail("the server closed the connection");
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::string("recv: ") + std::strerror(errno));
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool BotClient::receiveRaw(std::string& body)
{
    char header[4];
    if (m_fd < 0)
        return fail("not connected");
    if (!readExactly(header, 4))
        return false;
    size_t length = 0;
    for (char c : header) {
        if (c < '0' || c > '9')
            return fail("bad frame header from the server");
        // Builds the length digit by digit: "0125" gives 0, 1, 12, 125.
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    body.assign(length, '\0');
    return length == 0 || readExactly(body.data(), length);
}

bool BotClient::receive(Json::Value& message)
{
    std::string body;
    if (!receiveRaw(body))
        return false;
    std::string error;
    if (!wire::parse(body, message, &error))
        return fail("the server sent a body that is not JSON: " + error);
    return true;
}

bool BotClient::await(int msgid, Json::Value& message)
{
    // The oldest kept match is handed out and removed, so one kept message answers one await() and
    // nothing is read from the socket.
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it) {
        if (wire::readInt(*it, "msgid") == msgid) {
            message = *it;
            m_seen.erase(it);
            return true;
        }
    }
    for (;;) {
        Json::Value next;
        if (!receive(next))
            return false;
        if (wire::readInt(next, "msgid") == msgid) {
            message = next;
            return true;
        }
        m_seen.push_back(next);
        // Beyond 1000 kept messages the oldest is given up, which bounds memory during a long
        // wait.
        if (m_seen.size() > 1000)
            m_seen.pop_front();
    }
}

bool BotClient::request(int msgid, Json::Value body, int replyId, Json::Value& reply)
{
    const auto start = std::chrono::steady_clock::now();
    if (!send(msgid, std::move(body)) || !await(replyId, reply))
        return false;
    m_latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return true;
}

bool BotClient::closedByPeer()
{
    char byte;
    // Bytes still under way are read and thrown away until readExactly() fails; the reason it
    // recorded tells a close from a time-out.
    for (;;) {
        if (!readExactly(&byte, 1))
            return m_error == "the server closed the connection";
    }
}

bool BotClient::askGateway(int gatewayPort, int& gamePort)
{
    // A hand-made frame: "access" and the line feed are 7 bytes, hence 0007.
    if (!connect(gatewayPort) || !sendRaw("0007access\n"))
        return false;
    Json::Value reply;
    if (!receive(reply))
        return false;
    // The gateway is needed for one answer only. The caller still has to connect() to `gamePort`.
    disconnect();
    if (!wire::has(reply, "port") || !wire::has(reply, "url"))
        return fail("the gateway answered without url and port");
    gamePort = wire::readInt(reply, "port");
    return true;
}

bool BotClient::login(const std::string& userId, const std::string& password)
{
    Json::Value body(Json::objectValue);
    body["deviceid"] = "bot";
    body["os"] = "Android";
    body["network"] = 1;
    body["client"] = "shelvio-bot";
    body["agentuid"] = "";
    body["agentsession"] = "";
    body["userid"] = userId;
    body["password"] = password;
    if (!request(CMD_LOGIN, body, CMD_LOGIN_REPLY, m_loginReply))
        return false;
    if (wire::readInt(m_loginReply, "result") != result::kOk)
        return fail("login refused with result " + std::to_string(wire::readInt(m_loginReply, "result")));
    Json::Value wealth;
    // Waiting for the wealth message as well means that pushes arriving ahead of it are in seen()
    // when login() returns.
    return await(CMD_WEALTH_REPLY, wealth);
}

bool BotClient::playStage(int storeNo, int shelfNo, const AnswerPolicy& policy, Json::Value& end, bool catchStamps)
{
    Json::Value shelves;
    Json::Value ask(Json::objectValue);
    ask["storeNo"] = storeNo;
    if (!request(CMD_SHELFS, ask, CMD_SHELFS_REPLY, shelves))
        return false;
    if (wire::readInt(shelves, "result") != result::kOk)
        return fail("shelves refused with result " + std::to_string(wire::readInt(shelves, "result")));
    Json::Value join(Json::objectValue);
    join["storeNo"] = storeNo;
    join["shelfNo"] = shelfNo;
    join["mode"] = 1;
    Json::Value joined;
    if (!request(CMD_JOIN, join, CMD_JOIN_REPLY, joined))
        return false;
    if (wire::readInt(joined, "result") != result::kOk)
        return fail("join refused with result " + std::to_string(wire::readInt(joined, "result")));

    // The first round sends this empty object to get the first question. Each later round sends
    // the choice made for the question received in the round before.
    Json::Value answer(Json::objectValue);
    // The limit ends the exchange with an error if CMD_PVEROUNDEND never comes.
    for (int round = 0; round < 40; ++round) {
        // Only a round that carries a choice is delayed; the opening request and time-outs go out
        // at once.
        if (m_answerDelayMaxMs > 0 && wire::has(answer, "submit")) {
            const int delay = std::uniform_int_distribution<int>(m_answerDelayMs, m_answerDelayMaxMs)(m_pace);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        // Taken after the pause, so the latencies leave out the simulated reading time.
        const auto start = std::chrono::steady_clock::now();
        if (!send(CMD_Answer, answer))
            return false;
        Json::Value next;
        if (!receive(next))
            return false;
        // Other messages may come ahead of the one wanted. One whose result is not kOk ends the
        // stage at once; the rest are kept for seen().
        while (wire::readInt(next, "msgid") != CMD_Answer_REPLY && wire::readInt(next, "msgid") != CMD_PVEROUNDEND) {
            if (wire::readInt(next, "result") != result::kOk)
                return fail("answer refused with result " + std::to_string(wire::readInt(next, "result")));
            m_seen.push_back(next);
            if (!receive(next))
                return false;
        }
        m_latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (wire::readInt(next, "msgid") == CMD_PVEROUNDEND) {
            end = next;
            return true;
        }
        if (wire::readInt(next, "result") != result::kOk)
            return fail("question refused with result " + std::to_string(wire::readInt(next, "result")));
        const int index = wire::readInt(next, "index");
        // The stamp's number goes back as text. No reply is awaited here; if one comes, the loop
        // above meets it in a later round.
        if (catchStamps && wire::has(next, "yinhua")) {
            Json::Value stamp(Json::objectValue);
            stamp["yinhua"] = std::to_string(wire::readInt(next, "yinhua"));
            if (!send(CMD_YINHUA, stamp))
                return false;
        }
        answer = Json::Value(Json::objectValue);
        const int choice = policy(index);
        // For any other choice the object stays without "submit", which is how a time-out is
        // expressed.
        if (choice >= 1 && choice <= 4)
            answer["submit"] = choice;
    }
    return fail("the stage did not end");
}

bool BotClient::buy(int no, int num)
{
    Json::Value order(Json::objectValue);
    order["no"] = no;
    order["num"] = num;
    Json::Value reply;
    if (!request(CMD_SHOPBUY, order, CMD_SHOPBUY_REPLY, reply))
        return false;
    // A refusal and a broken connection both return false; lastError() tells them apart.
    if (wire::readInt(reply, "result") != result::kOk)
        return fail("purchase refused with result " + std::to_string(wire::readInt(reply, "result")));
    return true;
}

} // namespace server
