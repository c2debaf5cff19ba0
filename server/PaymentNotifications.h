// PaymentNotifications — takes the payment provider's notifications (POST to an order's
// "callbackurl") and turns a paid order from created to paid. Owns nothing: the order store, the
// authenticator and the clock belong to the server. Event-loop thread only.
//
// A notification is believed only when, in this order: it carries a signature; the signature is
// the provider's (NotificationAuthenticator); the body parses (PaymentNotification); its timestamp
// lies within kWindowSeconds of the server's clock either way; its "notifyid" was never taken
// before; it names a known order; and its amount is the order's. Each refusal is recorded in the
// table pay_refusals and logged (the reason, the order and notification ids; never the signature
// or the secret; a flood of one reason is logged a line a second with a count), and changes
// nothing else. A believed notification for an order that is already
// paid or credited is answered 200 "already paid" and changes nothing but the record of its id.
// The order's state and the notification's id are written in one transaction.
#pragma once

#include "PaymentOrders.h"
#include "RepeatedLog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace server {

// What a store channel's notification must pass before the server believes it. The development
// provider's HMAC is one; a real channel brings its own (its public-key signature, say).
class NotificationAuthenticator {
public:
    virtual ~NotificationAuthenticator() = default;
    // True when `signature` shows that `body` comes from the provider, unchanged.
    virtual bool authentic(std::string_view body, std::string_view signature) const = 0;
};

// HMAC-SHA256 of the body under the shared secret, in lower-case hex.
class HmacAuthenticator : public NotificationAuthenticator {
public:
    explicit HmacAuthenticator(std::string secret)
        : m_secret(std::move(secret))
    {
    }
    bool authentic(std::string_view body, std::string_view signature) const override;

private:
    std::string m_secret;
};

struct NotifyOutcome {
    int httpStatus = 500;
    std::string reason;    // "paid", "already paid", or the refusal's reason
    int64_t paidUserNo = 0; // the player whose order became paid now; 0 otherwise
};

class PaymentNotifications {
public:
    static constexpr int64_t kWindowSeconds = 300;

    // orders, authenticator: not owned; must outlive this.
    PaymentNotifications(PaymentOrders& orders, Database& db, const NotificationAuthenticator& authenticator,
        std::function<int64_t()> nowMs)
        : m_orders(orders)
        , m_db(db)
        , m_authenticator(authenticator)
        , m_nowMs(std::move(nowMs))
    {
    }

    NotifyOutcome handle(std::string_view body, std::string_view signature);

private:
    NotifyOutcome refuse(int status, const char* reason, const std::string& oid, const std::string& notifyId,
        const std::string& detail = {});

    PaymentOrders& m_orders;                        // not owned
    Database& m_db;                                 // not owned
    const NotificationAuthenticator& m_authenticator; // not owned
    std::function<int64_t()> m_nowMs;
    RepeatedLog m_repeats; // a flood of refusals writes a few lines a second, not one each
};

} // namespace server
