#include "Server.h"

#include "Log.h"
#include "MessageNumber.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace server {

using namespace protocol;

namespace {

constexpr uint64_t kWakeId = 1;   // ids 2..4 are the listeners
constexpr size_t kMaxGameOutput = 1 << 20;
constexpr size_t kMaxHttpHead = 8192;
// Closing a loopback socket costs tens of microseconds, so a crowd of connections that opened
// together and reach their deadline together is closed a slice per loop round, between requests.
constexpr int kExpiriesPerRound = 16;
// Events of connections that have not shown they are clients (and new connections to accept) that
// one loop round handles; the rest stay ready and come back in the next round. A round's replies
// leave after its commit, so this bounds how long a flood of such connections holds up the replies
// of the players in the same round.
constexpr int kUnprovenPerRound = 16;
constexpr int kAcceptsPerCall = 16;

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes what a client sent past its request before the connection closes: closing a socket
// with unread input resets the connection, which can destroy the reply's last bytes on the way.
// Bounded, since a client that floods requests deserves no more than that.
void discardUnread(int fd)
{
    char scratch[4096];
    for (int round = 0; round < 16; ++round)
        if (::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) <= 0)
            return;
}

int64_t wallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The budgets only hold when the process may open that many descriptors; past the system's limit
// new connections are refused whatever their port (see accept).
void warnIfFewDescriptors(int connections)
{
    rlimit files {};
    const rlim_t needed = static_cast<rlim_t>(connections) + 64; // listeners, the database, the log, workers
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed)
        SLOG("server: the connection budgets add up to %d but this process may open only %llu descriptors (ulimit -n)",
            connections, static_cast<unsigned long long>(files.rlim_cur));
}

const char* kindName(int index)
{
    static const char* names[] = { "gateway", "game", "http" };
    return names[index];
}

} // namespace

Server::Server(ServerOptions options)
    : m_options(std::move(options))
    , m_store(m_options.hashIterations)
{
}

Server::~Server()
{
    m_pool.reset(); // its threads write to m_wake; they end before it closes
    for (auto& [id, c] : m_connections)
        ::close(c->fd);
    m_connections.clear();
    for (int fd : m_listeners)
        if (fd >= 0)
            ::close(fd);
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_spareFd >= 0)
        ::close(m_spareFd);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool Server::start()
{
    m_data.load(m_options.dataDir);
    m_world = std::make_unique<World>(m_data, m_options.rules);
    if (!m_store.open(m_options.dbPath, m_options.fullSync)) {
        SLOG("server: cannot open the database %s", m_options.dbPath.c_str());
        return false;
    }
    m_halls = std::make_unique<Halls>(m_data, m_options.rules);
    m_ledger = std::make_unique<HallLedger>(m_store.db());
    m_ranking = std::make_unique<Ranking>(m_store.db());
    if (!m_ledger->createSchema() || !m_ranking->createSchema()) {
        SLOG("server: cannot make the duel tables in %s", m_options.dbPath.c_str());
        return false;
    }
    m_nicknames = std::make_unique<NicknameDrawer>(m_data, m_options.seed);
    Matchmaker::Settings matching;
    matching.botWaitSeconds = m_options.botWaitSeconds;
    matching.timeoutSeconds = m_options.matchTimeoutSeconds;
    matching.seed = m_options.seed;
    m_matchmaker = std::make_unique<Matchmaker>(matching, *m_nicknames,
        [this](uint64_t id, const Json::Value& message) { deliverPush(id, message); });
    m_context.reset(new GameContext { m_data, *m_world, m_store, m_options.clock ? m_options.clock : wallMs, m_options.seed,
        m_options.trustChannelSessions, m_options.news, m_halls.get(), m_ledger.get(), m_ranking.get(), m_matchmaker.get(),
        m_nicknames.get() });
    m_context->minAnswerMs = m_options.minAnswerMs;
    startDuels();
    if (!m_duels->createSchema()) {
        SLOG("server: cannot make the duel result table in %s", m_options.dbPath.c_str());
        return false;
    }
    if (m_options.stageStartsPerMinute > 0) {
        m_stageStarts = std::make_unique<StageStartLimit>(m_options.stageStartsPerMinute);
        m_context->stageStarts = m_stageStarts.get();
    }

    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0) {
        SLOG("server: epoll/eventfd: %s", std::strerror(errno));
        return false;
    }
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeId;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int workers = m_options.workerThreads > 0 ? m_options.workerThreads : std::clamp(cores / 2, 2, 8);
    m_pool = std::make_unique<WorkerPool>(workers, m_wake, static_cast<size_t>(std::max(m_options.maxQueuedWork, 0)));

    const int caps[3] = { m_options.maxGatewayConnections, m_options.maxGameConnections, m_options.maxHttpConnections };
    for (int i = 0; i < 3; ++i)
        m_budgets[i] = ConnectionBudget({ static_cast<size_t>(std::max(caps[i], 1)), static_cast<size_t>(std::max(m_options.waitingPerAddress, 0)) });
    warnIfFewDescriptors(caps[0] + caps[1] + caps[2]);

    const int ports[3] = { m_options.gatewayPort, m_options.gamePort, m_options.httpPort };
    for (int i = 0; i < 3; ++i)
        if (!listenOn(i, ports[i]))
            return false;
    HttpService::Settings http;
    http.packagesDir = m_options.packagesDir;
    http.pagesDir = m_options.pagesDir;
    if (!m_options.dataDir.empty())
        http.creditsFile = m_options.dataDir + "/CREDITS.txt";
    http.httpPort = m_ports[2];
    http.gamePort = m_ports[1];
    m_http = std::make_unique<HttpService>(http);
    return startPayments();
}

void Server::startDuels()
{
    Duels::Hooks hooks;
    hooks.deliver = [this](uint64_t id, const Json::Value& message) { deliverPush(id, message); };
    hooks.livePlayer = [this](int64_t userNo) -> Player* {
        Connection* c = connectionOf(userNo);
        return c && c->session ? c->session->duelState() : nullptr;
    };
    hooks.oneWayDelayMs = [this](int64_t userNo) {
        Connection* c = connectionOf(userNo);
        return c ? c->link.oneWayMs(m_options.duel.maxOneWayDelayMs) : 0;
    };
    DuelSettings settings = m_options.duel;
    settings.minAnswerMs = m_options.minAnswerMs;
    m_duels = std::make_unique<Duels>(*m_context, settings, std::move(hooks));
    m_context->duels = m_duels.get();
    m_matchmaker->setOnPaired([this](const Pairing& pairing, int64_t nowMs) {
        m_duels->start(pairing, nowMs);
        m_matchmaker->endPairing(pairing.id); // the duel holds the pair from here on
    });
}

Server::Connection* Server::connectionOf(int64_t userNo)
{
    auto user = m_byUser.find(userNo);
    if (user == m_byUser.end())
        return nullptr;
    auto it = m_connections.find(user->second);
    return it == m_connections.end() ? nullptr : it->second.get();
}

bool Server::listenOn(int index, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4096) != 0) {
        SLOG("server: cannot listen on 127.0.0.1:%d for the %s: %s", port, kindName(index), std::strerror(errno));
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_listeners[index] = fd;
    m_ports[index] = ntohs(addr.sin_port);
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.u64 = 2 + static_cast<uint64_t>(index);
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
    return true;
}

void Server::stop()
{
    m_stopping.store(true);
    const uint64_t one = 1;
    if (m_wake >= 0)
        (void)!::write(m_wake, &one, sizeof one);
}

void Server::run()
{
    // One round's changes share one commit, so a busy round serves many requests for one disk sync.
    std::vector<epoll_event> events(1024);
    int64_t lastSweep = steadyMs();
    while (!m_stopping.load()) {
        const int n = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), waitTimeoutMs());
        if (n < 0 && errno != EINTR) {
            SLOG("server: epoll_wait: %s", std::strerror(errno));
            break;
        }
        // Everything these events change is committed once, before any of their replies leaves.
        m_batching = n > 0 && m_store.db().beginBatch();
        int unproven = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t id = events[static_cast<size_t>(i)].data.u64;
            const uint32_t what = events[static_cast<size_t>(i)].events;
            if (id == kWakeId) {
                uint64_t value = 0;
                (void)!::read(m_wake, &value, sizeof value);
                finishDeferred();
                continue;
            }
            if (id >= 2 && id <= 4) {
                if (unproven++ < kUnprovenPerRound)
                    accept(static_cast<int>(id - 2));
                continue;
            }
            auto it = m_connections.find(id);
            if (it == m_connections.end())
                continue;
            Connection& c = *it->second;
            if (!proven(c) && unproven++ >= kUnprovenPerRound)
                continue; // level-triggered: it is reported again
            if (what & (EPOLLIN | EPOLLHUP | EPOLLERR))
                onReadable(c);
            it = m_connections.find(id); // reading may have closed it
            if (it != m_connections.end() && (what & EPOLLOUT))
                onWritable(*it->second);
        }
        // The round's joins are paired now, after its cancels; then the waits that ran out.
        const int64_t gameNow = m_context->nowMs();
        m_matchmaker->matchWaiting(gameNow);
        m_matchmaker->expire(gameNow);
        m_duels->tick();
        endBatch();
        expireWaiting();
        const int64_t now = steadyMs();
        if (now - lastSweep >= 250) {
            lastSweep = now;
            sweepIdle();
        }
    }
    std::vector<uint64_t> ids;
    for (auto& [id, c] : m_connections)
        ids.push_back(id);
    for (uint64_t id : ids)
        close(id, "server stopping");
    m_repeats.flush(steadyMs() + RepeatedLog::kWindowMs); // the counts held back so far
}

void Server::accept(int index)
{
    for (int round = 0; round < kAcceptsPerCall; ++round) {
        sockaddr_in peer {};
        socklen_t peerSize = sizeof peer;
        const int fd = accept4(m_listeners[index], reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if ((errno == EMFILE || errno == ENFILE) && m_spareFd >= 0) {
                // Out of descriptors: take the waiting connection with the spare one and close it,
                // or the listener would stay readable and spin the loop.
                ::close(m_spareFd);
                const int refused = accept4(m_listeners[index], nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0)
                    ::close(refused);
                m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                logRefusal("no file descriptor left");
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                SLOG("server: accept on the %s: %s", kindName(index), std::strerror(errno));
            return;
        }
        const uint32_t address = peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
        const ConnectionBudget::Admission admission = m_budgets[index].admit(address);
        if (!admission.admitted) {
            ::close(fd);
            logRefusal(index == 1 ? "the game port is full of logged-in players" : "the port is full of connections being served");
            continue;
        }
        if (admission.evict != 0)
            close(admission.evict, "made room for a newcomer");
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->id = m_nextId++;
        c->fd = fd;
        c->kind = static_cast<Kind>(index);
        c->address = address;
        c->lastActiveMs = steadyMs();
        c->openedMs = c->lastActiveMs;
        if (c->kind == Kind::Game)
            c->session = std::make_unique<GameSession>(*m_context, c->id);
        epoll_event ev {};
        ev.events = EPOLLIN;
        ev.data.u64 = c->id;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            continue;
        }
        m_budgets[index].add(c->id, c->address);
        m_connections.emplace(c->id, std::move(c));
    }
}

void Server::onReadable(Connection& c)
{
    if (c.kind == Kind::Http && c.httpAnswered) {
        // An answered request is no longer read, so only an error or a hang-up gets here: the
        // client is gone and the rest of its reply has nowhere to go.
        close(c.id, "http client gone");
        return;
    }
    char buffer[16384];
    const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (got == 0) {
        close(c.id, "peer closed");
        return;
    }
    if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            close(c.id, errno == ECONNRESET ? "peer reset the connection" : "receive error");
        return;
    }
    c.lastActiveMs = steadyMs();
    const uint64_t id = c.id;
    if (c.kind == Kind::Http) {
        c.httpHead.append(buffer, static_cast<size_t>(got));
        handleHttp(c);
        return;
    }
    c.reader.append(buffer, static_cast<size_t>(got));
    std::string body;
    for (;;) {
        const FrameReader::Status status = c.reader.next(body);
        if (status == FrameReader::Status::NeedMore)
            break;
        if (status == FrameReader::Status::BadHeader) {
            static const char kBadHeader[] = "server: connection %llu sent a frame header that is not four digits; dropped";
            if (m_repeats.admit(kBadHeader, steadyMs()))
                SLOG(kBadHeader, static_cast<unsigned long long>(id));
            close(id, "bad frame header");
            return;
        }
        handleFrame(c, body);
        if (!m_connections.count(id))
            return; // the frame closed the connection
    }
    if (c.reader.overflowed())
        close(id, "too much unread input");
}

void Server::handleFrame(Connection& c, const std::string& body)
{
    if (body.empty())
        return;
    if (body == "access\n" || body == "access") {
        send(c, FrameReader::encode(gatewayReply()));
        if (c.kind == Kind::Gateway)
            c.closeAfterFlush = true;
        flush(c);
        return;
    }
    if (c.busy) {
        if (c.queued.size() >= 64) {
            close(c.id, "too many requests while a login is checked");
            return;
        }
        c.queued.push_back(body);
        return;
    }
    if (c.kind == Kind::Gateway) {
        if (body == "{}")
            return;
        static const char kNotAccess[] = "server: gateway connection %llu sent something other than \"access\"; dropped";
        if (m_repeats.admit(kNotAccess, steadyMs()))
            SLOG(kNotAccess, static_cast<unsigned long long>(c.id));
        close(c.id, "not a gateway request");
        return;
    }
    Json::Value request;
    std::string error;
    if (!wire::parse(body, request, &error) || !request.isObject()) {
        static const char kNotObject[] = "server: connection %llu sent a body that is not a JSON object (%s); dropped";
        if (m_repeats.admit(kNotObject, steadyMs()))
            SLOG(kNotObject, static_cast<unsigned long long>(c.id), error.empty() ? "not an object" : error.c_str());
        close(c.id, "malformed body");
        return;
    }
    if (!request.isMember("msgid")) {
        if (request.empty()) {
            sampleLink(c); // the keep-alive
            return;
        }
        if (c.session->userNo() == 0 && !admitBeforeLogin(c))
            return;
        static const char kNoMsgid[] = "server: connection %llu sent an object without \"msgid\"";
        if (m_repeats.admit(kNoMsgid, steadyMs()))
            SLOG(kNoMsgid, static_cast<unsigned long long>(c.id));
        Json::Value reply(Json::objectValue);
        reply["msgid"] = CMD_NONE;
        reply["result"] = result::kBadRequest;
        sendMessage(c, reply);
        flush(c);
        return;
    }
    const int64_t before = c.session->userNo();
    if (before == 0 && requestMessageNumber(request) != CMD_LOGIN) {
        refuseBeforeLogin(c, requestMessageNumber(request));
        return;
    }
    if (m_batching)
        m_dirty.push_back(c.id); // even a change without a reply belongs to this batch
    switch (wire::readInt(request, "msgid")) {
    case CMD_PK1_SUBMIT:
    case CMD_PK1_USECARD_REQ:
    case CMD_PK1_USEPROP_REQ: sampleLink(c); break;
    default: break;
    }
    std::vector<Json::Value> out;
    GameSession::Deferred deferred;
    c.session->handle(request, out, &deferred);
    if (deferred.work) {
        const uint64_t id = c.id;
        const bool queued = m_pool->submit(id, std::move(deferred.work), [this, id, finish = std::move(deferred.finish)] {
            auto it = m_connections.find(id);
            if (it == m_connections.end())
                return; // the connection went away meanwhile; its session is gone with it
            Connection& conn = *it->second;
            std::vector<Json::Value> replies;
            const int64_t userBefore = conn.session->userNo();
            finish(replies);
            conn.busy = false;
            if (conn.session->userNo() == 0)
                budgetOf(conn).unsettle(id); // refused: waiting for a login again
            deliver(conn, userBefore, replies);
            // Frames that arrived during the work, in order, until one is deferred again.
            while (m_connections.count(id) && !conn.busy && !conn.queued.empty()) {
                const std::string next = std::move(conn.queued.front());
                conn.queued.pop_front();
                handleFrame(conn, next);
            }
        });
        if (!queued) {
            refuseBusy(c, requestMessageNumber(request));
            return;
        }
        c.busy = true;
        budgetOf(c).settle(c.id); // a login being checked is not a silent connection
    }
    deliver(c, before, out);
}

void Server::refuseBusy(Connection& c, int msgid)
{
    // The session still waits for the work it handed over, so the connection cannot go on: the
    // client hears that the server is busy and logs in again on a fresh connection.
    const int64_t now = steadyMs();
    if (now - m_lastBusyLogMs >= 1000) {
        m_lastBusyLogMs = now;
        SLOG("server: %zu logins wait for a hashing thread; further ones are refused as busy", m_pool->maxQueued());
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = GameSession::replyNumber(msgid);
    reply["result"] = result::kBusy;
    sendMessage(c, reply);
    c.closeAfterFlush = true;
    flush(c);
}

// Charges one refused request before a login to the connection and its address; over either
// limit the connection is closed and false returned.
bool Server::admitBeforeLogin(Connection& c)
{
    const int64_t now = steadyMs();
    if (m_preLogin.admit(c.beforeLogin, c.address, now))
        return true;
    static const char kClosing[] = "server: connection %llu closed: too many requests before a login";
    if (m_repeats.admit(kClosing, now))
        SLOG(kClosing, static_cast<unsigned long long>(c.id));
    close(c.id, nullptr);
    return false;
}

// A request before a login changes nothing and is answered with result 5. A connection that
// sends them faster than PreLoginGuard allows (per connection, per address) is closed; their log
// lines are collapsed, as a flood of them would otherwise fill the log.
void Server::refuseBeforeLogin(Connection& c, int msgid)
{
    if (!admitBeforeLogin(c))
        return;
    static const char kRefused[] = "server: connection %llu: message %d before a login refused";
    if (m_repeats.admit(kRefused, steadyMs()))
        SLOG(kRefused, static_cast<unsigned long long>(c.id), msgid);
    Json::Value reply(Json::objectValue);
    reply["msgid"] = GameSession::replyNumber(msgid);
    reply["result"] = result::kNotLoggedIn;
    sendMessage(c, reply);
    flush(c);
}

void Server::finishDeferred()
{
    for (WorkerPool::Done& done : m_pool->takeDone())
        done.finish();
}

void Server::deliver(Connection& c, int64_t before, const std::vector<Json::Value>& out)
{
    const int64_t user = c.session->userNo();
    if (user != 0 && before == 0) {
        auto old = m_byUser.find(user);
        if (old != m_byUser.end() && old->second != c.id) {
            SLOG("server: player %lld logged in again; the older connection is closed", static_cast<long long>(user));
            close(old->second, "account logged in elsewhere");
        }
        m_byUser[user] = c.id;
        budgetOf(c).settle(c.id);
    }
    for (const Json::Value& message : out)
        sendMessage(c, message);
    flush(c);
}

void Server::handleHttp(Connection& c)
{
    const size_t end = c.httpHead.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (c.httpHead.size() > kMaxHttpHead) {
            SLOG("server: http request head over %zu bytes; dropped", kMaxHttpHead);
            close(c.id, "http head too long");
        }
        return;
    }
    if (c.httpHead.compare(0, 5, "POST ") == 0) {
        handlePost(c); // the payment endpoints (ServerPayments.cpp)
        return;
    }
    answerHttp(c, m_http->respond(c.httpHead.substr(0, end)));
}

void Server::answerHttp(Connection& c, HttpReply reply)
{
    std::string().swap(c.httpHead);
    // One request per connection: from here on nothing more is read, so a client that keeps
    // sending requests without reading its reply only fills its own socket buffers.
    c.httpAnswered = true;
    budgetOf(c).settle(c.id);
    epoll_event ev {};
    ev.data.u64 = c.id;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &ev);
    c.watchingWrite = false;
    send(c, reply.head);
    c.httpFile = std::move(reply.file);
    c.closeAfterFlush = true;
    flush(c);
}

bool Server::sendHttpFile(Connection& c, bool progressed)
{
    if (c.outOffset == c.out.size() && c.httpFile.active()) {
        size_t sent = 0;
        const FileSender::Status status = c.httpFile.sendTo(c.fd, sent);
        progressed = progressed || sent > 0;
        if (status == FileSender::Status::Failed) {
            close(c.id, "http reply cut");
            return false;
        }
    }
    // A download lives as long as the client keeps taking bytes (see httpOverdue).
    if (progressed)
        c.lastActiveMs = steadyMs();
    return true;
}

// A player logged in (or logging in), or an HTTP request being answered.
bool Server::proven(const Connection& c) const
{
    if (c.kind == Kind::Game)
        return c.busy || c.session->userNo() != 0;
    return c.kind == Kind::Http && c.httpAnswered;
}

// A request not yet in has its deadline (expireWaiting); an answered one may take as long as it
// needs while the client keeps taking bytes.
bool Server::httpOverdue(const Connection& c, int64_t now) const
{
    return c.httpAnswered && m_options.httpStallSeconds > 0 && c.lastActiveMs < now - 1000LL * m_options.httpStallSeconds;
}

std::string Server::gatewayReply() const
{
    Json::Value reply(Json::objectValue);
    reply["url"] = "127.0.0.1";
    reply["port"] = m_ports[1];
    return wire::write(reply);
}

void Server::sendMessage(Connection& c, const Json::Value& message)
{
    std::string frame = FrameReader::encode(wire::write(message));
    if (frame.empty()) {
        SLOG("server: reply %d is over 9999 bytes; an error is sent instead", wire::readInt(message, "msgid"));
        Json::Value error(Json::objectValue);
        error["msgid"] = wire::readInt(message, "msgid");
        error["result"] = result::kStorage;
        frame = FrameReader::encode(wire::write(error));
    }
    send(c, frame);
}

void Server::deliverPush(uint64_t id, const Json::Value& message)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second->kind != Kind::Game)
        return; // the player's connection is gone; the matchmaker heard of it when it closed
    sendMessage(*it->second, message);
    flush(*it->second);
}

void Server::sampleLink(Connection& c)
{
    if (c.kind != Kind::Game)
        return;
    if (const std::optional<int> rtt = LinkDelay::tcpRoundTripMs(c.fd))
        c.link.addRoundTrip(*rtt);
}

int Server::waitTimeoutMs() const
{
    // Wake in time for the next bot pairing, ended wait or duel step, and at least every 250 ms
    // for the sweep; at once while expired connections are still to be closed.
    if (m_expiriesLeft)
        return 0;
    std::optional<int64_t> next = m_matchmaker->nextDeadlineMs();
    if (const std::optional<int64_t> duel = m_duels->nextDeadlineMs(); duel && (!next || *duel < *next))
        next = duel;
    if (!next)
        return 250;
    return static_cast<int>(std::clamp<int64_t>(*next - m_context->nowMs(), 0, 250));
}

void Server::send(Connection& c, const std::string& bytes)
{
    if (c.outOffset > 0 && c.outOffset == c.out.size()) {
        c.out.clear();
        c.outOffset = 0;
    }
    c.out.append(bytes);
}

void Server::flush(Connection& c)
{
    if (m_batching) {
        m_dirty.push_back(c.id);
        return;
    }
    const size_t offsetBefore = c.outOffset;
    while (c.outOffset < c.out.size()) {
        const ssize_t sent = ::send(c.fd, c.out.data() + c.outOffset, c.out.size() - c.outOffset, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            close(c.id, "send error");
            return;
        }
        c.outOffset += static_cast<size_t>(sent);
    }
    if (c.kind == Kind::Http && !sendHttpFile(c, c.outOffset > offsetBefore))
        return; // the reply was cut and the connection closed
    const bool pending = c.outOffset < c.out.size() || c.httpFile.active();
    if (!pending) {
        c.out.clear();
        c.outOffset = 0;
        if (c.closeAfterFlush) {
            if (c.kind == Kind::Http)
                discardUnread(c.fd);
            close(c.id, nullptr);
            return;
        }
    } else if (c.kind == Kind::Game && c.out.size() - c.outOffset > kMaxGameOutput) {
        close(c.id, "client does not read its replies");
        return;
    }
    if (pending != c.watchingWrite) {
        epoll_event ev {};
        ev.events = (c.httpAnswered ? 0u : EPOLLIN) | (pending ? EPOLLOUT : 0u);
        ev.data.u64 = c.id;
        epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &ev);
        c.watchingWrite = pending;
    }
}

void Server::onWritable(Connection& c)
{
    flush(c);
}

void Server::close(uint64_t id, const char* why)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    Connection& c = *it->second;
    if (why && c.kind == Kind::Game && m_repeats.admit(why, steadyMs()))
        SLOG("server: connection %llu closed: %s", static_cast<unsigned long long>(id), why);
    if (c.session && c.session->userNo() != 0) {
        auto user = m_byUser.find(c.session->userNo());
        if (user != m_byUser.end() && user->second == id)
            m_byUser.erase(user);
        m_matchmaker->leave(c.session->userNo(), id);
        m_duels->disconnected(c.session->userNo(), id);
    }
    if (c.busy)
        m_pool->cancel(id); // nobody waits for its login any more: no thread spends a hash on it
    budgetOf(c).remove(id);
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    m_connections.erase(it);
}

void Server::endBatch()
{
    if (!m_batching)
        return;
    m_batching = false;
    std::vector<uint64_t> dirty;
    dirty.swap(m_dirty);
    if (!m_store.db().endBatch()) {
        // Nothing of this batch is stored: no reply of it may go out, and the sessions' memory is
        // ahead of the database, so their connections close and the players log in afresh.
        SLOG("server: the database refused a commit: %s; %zu connections closed", m_store.db().lastError().c_str(), dirty.size());
        // An HTTP answer of this batch (a payment notification's "paid") must not go out either.
        for (uint64_t id : dirty) {
            auto it = m_connections.find(id);
            if (it != m_connections.end() && it->second->kind != Kind::Gateway)
                close(id, "storage failure");
        }
    }
    for (uint64_t id : dirty) {
        auto it = m_connections.find(id);
        if (it != m_connections.end())
            flush(*it->second);
    }
}

void Server::logRefusal(const char* why)
{
    const int64_t now = steadyMs();
    if (now - m_lastRefusalLogMs < 1000)
        return;
    m_lastRefusalLogMs = now;
    SLOG("server: new connections refused: %s (%zu open)", why, m_connections.size());
}

void Server::sweepIdle()
{
    const int64_t now = steadyMs();
    m_repeats.flush(now);
    m_preLogin.sweep(now);
    const int64_t idleLimit = now - 1000LL * m_options.idleTimeoutSeconds;
    std::vector<uint64_t> idle;
    for (auto& [id, c] : m_connections) {
        const bool silent = m_options.idleTimeoutSeconds > 0 && c->lastActiveMs < idleLimit;
        const bool slowHttp = c->kind == Kind::Http && httpOverdue(*c, now);
        if (silent || slowHttp)
            idle.push_back(id);
    }
    for (uint64_t id : idle)
        close(id, "idle time-out");
}

// Closes the waiting connections past their port's deadline, oldest first: a game connection that
// has not logged in (a login still being checked is not waiting: the hashing queue bounds it, and a
// refused one waits again), a gateway connection not done with its one request, an HTTP request
// whose head is not in. Waiting connections are kept in opening order, so only the expired are
// looked at.
void Server::expireWaiting()
{
    const int64_t now = steadyMs();
    const int deadlines[3] = { m_options.loginDeadlineSeconds, m_options.loginDeadlineSeconds, m_options.httpDeadlineSeconds };
    static const char* const reasons[3] = { "no request within the deadline", "no login within the deadline", "http request not in within the deadline" };
    m_expiriesLeft = false;
    for (int i = 0; i < 3; ++i) {
        if (deadlines[i] <= 0)
            continue;
        for (int closed = 0;; ++closed) {
            const uint64_t id = m_budgets[i].oldestWaiting();
            const auto it = m_connections.find(id);
            if (id == 0 || it == m_connections.end() || it->second->openedMs >= now - 1000LL * deadlines[i])
                break;
            if (closed == kExpiriesPerRound) {
                m_expiriesLeft = true;
                break;
            }
            close(id, reasons[i]);
        }
    }
}

} // namespace server
