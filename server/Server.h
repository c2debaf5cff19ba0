// Server — the reference game server's process core: three loopback listeners (gateway, game,
// HTTP), one epoll event loop that reads frames, runs the game sessions and writes replies, the
// idle time-out, the rounds of duel matching, the live duels' timers (and each game connection's
// one-way delay estimate for them), and the registry that keeps one connection per account. Owns
// the static data, the world, the player store, the duel lobby's parts, the live duels, the HTTP
// service, the payment side (orders, notifications, the development provider: ServerPayments.cpp)
// and every connection.
//
// start() and the port getters are for the owning thread; run() is the loop and may run on any one
// thread; stop() may be called from any thread and from a signal handler (it only writes to an
// eventfd). Everything else happens on the loop thread.
#pragma once

#include "DuelRules.h"
#include "Duels.h"
#include "FrameReader.h"
#include "ConnectionBudget.h"
#include "GameContext.h"
#include "GameData.h"
#include "GameSession.h"
#include "HallLedger.h"
#include "Halls.h"
#include "HttpService.h"
#include "LinkDelay.h"
#include "Matchmaker.h"
#include "PaymentHttp.h"
#include "PaymentOrders.h"
#include "NicknameDrawer.h"
#include "PlayerStore.h"
#include "PreLoginGuard.h"
#include "Ranking.h"
#include "RepeatedLog.h"
#include "StageStartLimit.h"
#include "WorkerPool.h"
#include "World.h"

#include <atomic>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

struct ServerOptions {
    int gatewayPort = 17001;
    int gamePort = 17002;
    int httpPort = 17080;
    std::string dataDir;      // the Resources folder
    std::string dbPath = "shelvio.db";
    std::string packagesDir;  // resource packages for the HTTP endpoint; empty = none
    std::string pagesDir;     // optional <name>.html pages
    uint64_t seed = 1;
    int idleTimeoutSeconds = 60; // a connection that sends nothing for this long is closed
    int hashIterations = 20000;
    // Each port's own connection budget (ConnectionBudget): at a full port the oldest connection
    // that has not logged in (or sent its HTTP request) makes room, and a newcomer is refused only
    // when every connection there is a player's or a download's.
    int maxGameConnections = 10000;
    int maxHttpConnections = 1000;
    int maxGatewayConnections = 1000;
    int waitingPerAddress = 256;  // connections of one address not logged in yet, per port; 0 = no limit
    int loginDeadlineSeconds = 5; // a game connection not logged in by then is closed, as is a gateway connection; 0 = never
    int httpDeadlineSeconds = 10; // a whole HTTP request must arrive within this time
    int httpStallSeconds = 20;    // a reply the client takes no byte of for this long is dropped (however long the whole takes)
    int workerThreads = 0;       // threads hashing passwords off the event loop; 0 = half the cores (2 to 8)
    int maxQueuedWork = 0;       // logins waiting for a hashing thread before more are refused; 0 = 512 a thread
    bool fullSync = true;        // every commit reaches the disk before the reply is sent
    bool trustChannelSessions = false;
    int botWaitSeconds = 10;       // a lone player meets a server bot after this wait; 0 = never
    int matchTimeoutSeconds = 30;  // a player whom no rival met by then gets reply 34 "pair" 1
    int minAnswerMs = 300;         // an answer sooner than this after its question is refused; 0 = no minimum
    int stageStartsPerMinute = 20; // stage starts (joins and "again") a player may make in any 60 s; 0 = no limit
    std::string news = "欢迎来到货架大冒险！答对六题即可过关。";
    // Real-money orders: the secret shared with the payment provider is read from this file, or
    // made there (mode 0600) when it does not exist; empty = "payment.secret" beside the database.
    std::string paymentSecretFile;
    bool devPayments = true;        // serve the development payment provider (POST /devpay/pay)
    std::function<int64_t()> clock; // game time in ms since 1970; empty = the system clock
    DuelSettings duel;              // the live duel's timings (its minAnswerMs is minAnswerMs above)
    Rules rules;
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Loads the data, opens the database and binds the listeners. False (logged) on any failure.
    [[nodiscard]] bool start();
    // Serves until stop(); returns after closing every connection.
    void run();
    void stop();

    int gatewayPort() const { return m_ports[0]; }
    int gamePort() const { return m_ports[1]; }
    int httpPort() const { return m_ports[2]; }
    // Connections now open (loop thread, or after run() returned).
    size_t connectionCount() const { return m_connections.size(); }

private:
    enum class Kind { Gateway, Game, Http };
    struct Connection {
        uint64_t id = 0;
        int fd = -1;
        Kind kind = Kind::Game;
        uint32_t address = 0;             // the peer's IPv4 address, host order
        TokenBucket beforeLogin;          // requests refused for coming before a login
        FrameReader reader;
        std::string httpHead;
        bool httpAnswered = false;        // the request is in: nothing more is read, the reply goes out
        FileSender httpFile;              // the package still to send once `out` is gone
        std::string out;
        size_t outOffset = 0;
        int64_t lastActiveMs = 0;
        int64_t openedMs = 0;
        bool closeAfterFlush = false;
        bool watchingWrite = false;
        bool busy = false;                // a request of this connection is on a worker
        std::deque<std::string> queued;   // frames received meanwhile, handled in order after it
        std::unique_ptr<GameSession> session;
        LinkDelay link;                   // the one-way delay estimate for the duel's timing
    };

    bool listenOn(int index, int port);
    void accept(int index);
    void onReadable(Connection& c);
    void onWritable(Connection& c);
    void handleFrame(Connection& c, const std::string& body);
    void deliver(Connection& c, int64_t userBefore, const std::vector<Json::Value>& out);
    void finishDeferred();
    void handleHttp(Connection& c);
    void answerHttp(Connection& c, HttpReply reply);
    // Payments (ServerPayments.cpp).
    bool startPayments();
    void handlePost(Connection& c);
    void creditOnline(int64_t userNo);
    bool sendHttpFile(Connection& c, bool progressed);
    bool httpOverdue(const Connection& c, int64_t now) const;
    bool proven(const Connection& c) const;
    void refuseBusy(Connection& c, int msgid);
    void refuseBeforeLogin(Connection& c, int msgid);
    bool admitBeforeLogin(Connection& c);
    void send(Connection& c, const std::string& bytes);
    void sendMessage(Connection& c, const Json::Value& message);
    void deliverPush(uint64_t id, const Json::Value& message);
    void startDuels();
    void sampleLink(Connection& c);
    Connection* connectionOf(int64_t userNo);
    int waitTimeoutMs() const;
    void flush(Connection& c);
    void close(uint64_t id, const char* why);
    void sweepIdle();
    void expireWaiting();
    ConnectionBudget& budgetOf(const Connection& c) { return m_budgets[static_cast<int>(c.kind)]; }
    void logRefusal(const char* why);
    void endBatch();
    std::string gatewayReply() const;

    ServerOptions m_options;
    GameData m_data;
    std::unique_ptr<World> m_world;
    PlayerStore m_store;
    std::unique_ptr<Halls> m_halls;
    std::unique_ptr<HallLedger> m_ledger;
    std::unique_ptr<Ranking> m_ranking;
    std::unique_ptr<NicknameDrawer> m_nicknames;
    std::unique_ptr<Matchmaker> m_matchmaker;
    std::unique_ptr<Duels> m_duels;
    std::unique_ptr<StageStartLimit> m_stageStarts;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<HttpService> m_http;
    std::unique_ptr<PaymentOrders> m_orders;
    std::unique_ptr<NotificationAuthenticator> m_payAuthenticator;
    std::unique_ptr<PaymentNotifications> m_notifications;
    std::unique_ptr<DevPaymentProvider> m_devProvider;
    std::unique_ptr<PaymentHttp> m_payHttp;
    int m_devPaysInFlight = 0; // development payments whose notification is on a worker
    std::unique_ptr<WorkerPool> m_pool;

    int m_epoll = -1;
    int m_wake = -1;
    int m_listeners[3] = { -1, -1, -1 };
    int m_spareFd = -1; // kept open so that a connection can still be refused when no fd is left
    int64_t m_lastRefusalLogMs = 0;
    int64_t m_lastBusyLogMs = 0;
    RepeatedLog m_repeats;    // floods of one kind of line are counted, not written
    PreLoginGuard m_preLogin;
    ConnectionBudget m_budgets[3]; // gateway, game, http
    bool m_expiriesLeft = false;   // expireWaiting stopped at its share of a round; the loop comes back at once
    int m_ports[3] = { 0, 0, 0 };
    uint64_t m_nextId = 16;
    std::unordered_map<uint64_t, std::unique_ptr<Connection>> m_connections;
    std::unordered_map<int64_t, uint64_t> m_byUser;
    std::atomic<bool> m_stopping { false };
    bool m_batching = false;             // replies wait until the batch's changes are committed
    std::vector<uint64_t> m_dirty;       // connections with replies waiting for the commit
};

} // namespace server
