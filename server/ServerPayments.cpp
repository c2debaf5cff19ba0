// The server's payment side: the order store, the secret shared with the payment provider, the
// notification endpoint, the development provider, and crediting a player who is online when the
// notification for their order arrives.
#include "Server.h"

#include "Log.h"
#include "PaymentNotification.h"
#include "PaymentSecret.h"

#include <sys/epoll.h>

namespace server {
namespace {

constexpr int kMaxDevPaysInFlight = 4;

// The folder part of a path without its trailing slash: "data/shelvio.db" gives "data" and a bare
// "shelvio.db" gives ".". For "/shelvio.db" the result is empty, which still works because the
// caller appends "/payment.secret".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

// Builds the payment objects in dependency order and publishes the order store to the sessions'
// context last, so a failure leaves m_context untouched. It reads m_store.db(), m_ports[2] and
// m_context->nowMs, so the database, the HTTP port and the context must be ready before the call.
bool Server::startPayments()
{
    m_orders = std::make_unique<PaymentOrders>(m_store.db());
    if (!m_orders->createSchema()) {
        SLOG("server: cannot make the payment tables in %s", m_options.dbPath.c_str());
        return false;
    }
    const std::string secretFile =
        m_options.paymentSecretFile.empty() ? folderOf(m_options.dbPath) + "/payment.secret" : m_options.paymentSecretFile;
    std::string secret;
    std::string error;
    if (!payment::loadOrCreateSecret(secretFile, secret, error)) {
        SLOG("server: no payment secret: %s", error.c_str());
        return false;
    }
    const std::string callbackUrl = "http://127.0.0.1:" + std::to_string(m_ports[2]) + PaymentHttp::kNotifyPath;
    // The authenticator and the development provider get the same secret, so that notifications
    // the provider signs can pass the check here.
    m_payAuthenticator = std::make_unique<HmacAuthenticator>(secret);
    m_notifications = std::make_unique<PaymentNotifications>(*m_orders, m_store.db(), *m_payAuthenticator, m_context->nowMs);
    if (m_options.devPayments)
        m_devProvider = std::make_unique<DevPaymentProvider>(secret, callbackUrl, m_context->nowMs);
    // The provider pointer is null when devPayments is off.
    m_payHttp = std::make_unique<PaymentHttp>(*m_notifications, m_devProvider.get());
    m_context->orders = m_orders.get();
    m_context->payCallbackUrl = callbackUrl;
    SLOG("server: payment orders on, secret file %s, development provider %s", secretFile.c_str(), m_devProvider ? "on" : "off");
    return true;
}

void Server::handlePost(Connection& c)
{
    HttpRequest request;
    // An incomplete request stays in httpHead, and the next call frames the whole buffer again
    // from its start.
    switch (frameHttpRequest(c.httpHead, payment::kMaxBodyBytes, request)) {
    case HttpFraming::NeedMore: return;
    case HttpFraming::Complete: break;
    case HttpFraming::HeadTooLarge:
        close(c.id, "http head too long");
        return;
    case HttpFraming::LengthRequired: answerHttp(c, PaymentHttp::jsonReply(411, "length required")); return;
    case HttpFraming::BodyTooLarge: answerHttp(c, PaymentHttp::jsonReply(413, "body too large")); return;
    case HttpFraming::Malformed: answerHttp(c, PaymentHttp::jsonReply(400, "bad request")); return;
    }
    PaymentHttp::Answer answer = m_payHttp->respond(request);
    // A paid order is credited before the HTTP reply is handed over; a paidUserNo of 0 means there
    // is nobody to credit.
    if (answer.paidUserNo != 0)
        creditOnline(answer.paidUserNo);
    if (!answer.work) {
        answerHttp(c, std::move(answer.reply));
        return;
    }
    // The workers also hash passwords: a burst of development payments may hold only a few of them.
    if (m_devPaysInFlight >= kMaxDevPaysInFlight) {
        answerHttp(c, PaymentHttp::jsonReply(503, "busy"));
        return;
    }
    // Nothing more is read while the work runs; the reply follows when it ends.
    c.httpAnswered = true;
    std::string().swap(c.httpHead);
    // The event mask is left at zero, so epoll reports only errors and hang-ups for this socket.
    epoll_event ev {};
    ev.data.u64 = c.id;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &ev);
    c.watchingWrite = false;
    // The callback keeps the id, not the reference, because the connection may be closed while the
    // work runs. It still lowers the count and calls finish() then, and only the reply is dropped.
    const uint64_t id = c.id;
    const bool queued = m_pool->submit(id, std::move(answer.work), [this, id, finish = std::move(answer.finish)] {
        --m_devPaysInFlight;
        HttpReply reply = finish();
        auto it = m_connections.find(id);
        if (it != m_connections.end())
            answerHttp(*it->second, std::move(reply));
    });
    if (!queued) {
        answerHttp(c, PaymentHttp::jsonReply(503, "busy"));
        return;
    }
    // Counted only once the pool has accepted the work, so a refused job has nothing to undo.
    ++m_devPaysInFlight;
}

void Server::creditOnline(int64_t userNo)
{
    auto user = m_byUser.find(userNo);
    if (user == m_byUser.end())
        return; // credited at the player's next login or confirmation
    auto it = m_connections.find(user->second);
    // A busy connection has a request on a worker, so its session is left alone.
    if (it == m_connections.end() || !it->second->session || it->second->busy)
        return;
    Connection& c = *it->second;
    std::vector<Json::Value> out;
    if (c.session->creditPaidOrders(out) > 0) {
        if (m_batching)
            m_dirty.push_back(c.id);
        for (const Json::Value& message : out)
            sendMessage(c, message);
        flush(c);
    }
}

} // namespace server
