/*
 * Runs a notification through a chain of checks, from the cheapest proof of origin to the
 * comparison with the stored order, and leaves through refuse() at the first that fails. What
 * passes is written in one transaction, and the outcome tells the caller whether this request made
 * the order paid. A storage failure takes a separate exit, since it says nothing against the
 * notification.
 */
#include "PaymentNotifications.h"

#include "Log.h"
#include "PaymentNotification.h"
#include "PaymentSignature.h"

namespace server {

bool HmacAuthenticator::authentic(std::string_view body, std::string_view signature) const
{
    return payment::verify(m_secret, body, signature);
}

NotifyOutcome PaymentNotifications::refuse(int status, const char* reason, const std::string& oid, const std::string& notifyId,
    const std::string& detail)
{
    const int64_t now = m_nowMs();
    m_repeats.flush(now);
    // Only the log line is thinned out; the database row below is attempted for each refusal.
    if (m_repeats.admit(reason, now))
        SLOG("payment: notification refused (%s%s%s) for order \"%s\", notification \"%s\"", reason, detail.empty() ? "" : ": ",
            detail.c_str(), printable(oid).c_str(), printable(notifyId).c_str());
    // Failing to record a refusal is logged but does not alter the answer.
    Transaction t(m_db);
    if (!t.began() || !m_orders.recordRefusal(reason, oid, notifyId, now) || !t.commit())
        SLOG("payment: the refusal could not be recorded: %s", m_db.lastError().c_str());
    NotifyOutcome outcome;
    outcome.httpStatus = status;
    outcome.reason = reason;
    return outcome;
}

NotifyOutcome PaymentNotifications::handle(std::string_view body, std::string_view signature)
{
    // Until the signature holds, nothing is read from the body, so these refusals carry no ids.
    if (signature.empty())
        return refuse(401, "unsigned", {}, {});
    if (!m_authenticator.authentic(body, signature))
        return refuse(401, "bad signature", {}, {});
    payment::Notification n;
    std::string error;
    if (!payment::parseNotification(body, n, error))
        return refuse(400, "malformed", {}, {}, printable(error));
    const int64_t nowSeconds = m_nowMs() / 1000;
    // Both ends are inclusive: at server time 1000, stamps from 700 to 1300 pass.
    if (n.timestampSeconds < nowSeconds - kWindowSeconds || n.timestampSeconds > nowSeconds + kWindowSeconds)
        return refuse(400, "stale", n.oid, n.notifyId);
    if (m_orders.notificationSeen(n.notifyId))
        return refuse(409, "replayed", n.oid, n.notifyId);
    const std::optional<PaymentOrder> order = m_orders.find(n.oid);
    if (!order)
        return refuse(404, "unknown order", n.oid, n.notifyId);
    if (n.amount != order->amount)
        return refuse(400, "wrong amount", n.oid, n.notifyId);

    NotifyOutcome outcome;
    // False for a paid or credited order; markPaid() is then skipped, as it would fail and spoil
    // the transaction.
    const bool fresh = order->state == OrderState::Created;
    Transaction t(m_db);
    const bool stored = t.began() && m_orders.recordNotification(n.notifyId, n.oid, m_nowMs())
        && (!fresh || m_orders.markPaid(n.oid, n.notifyId, m_nowMs())) && t.commit();
    if (!stored) {
        SLOG("payment: notification for order %s not stored: %s", n.oid.c_str(), m_db.lastError().c_str());
        outcome.httpStatus = 503;
        outcome.reason = "storage";
        return outcome;
    }
    outcome.httpStatus = 200;
    outcome.reason = fresh ? "paid" : "already paid";
    // Stays 0 for an order paid earlier, so the caller is told of each payment once.
    outcome.paidUserNo = fresh ? order->userNo : 0;
    SLOG("payment: order %s of player %lld %s (notification %s)", n.oid.c_str(), static_cast<long long>(order->userNo),
        fresh ? "paid" : "was paid already", n.notifyId.c_str());
    return outcome;
}

} // namespace server
