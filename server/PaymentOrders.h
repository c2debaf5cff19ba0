// PaymentOrders — real-money payment orders in SQLite, the notification ids the server has taken,
// and the refused notifications. Uses the server's one database connection (owned by the player
// store); event-loop thread only. Every writer runs inside the Transaction its caller opened.
//
// An order moves created → paid (the payment provider's signed notification was taken) → credited
// (the shop cards reached the player's balance, in the transaction that writes that balance).
// Its id is 32 hex digits of RAND_bytes, so it cannot be guessed; the amount and the cards come
// from the server's catalogue when the order is made and never change.
#pragma once

#include "Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

enum class OrderState { Created = 0, Paid = 1, Credited = 2 };

struct PaymentOrder {
    std::string oid;
    int64_t userNo = 0;
    int goodsNo = 0;
    int amount = 0; // what the player pays, in the real currency's units
    int cards = 0;  // the shop cards ("moneys") credited once paid
    OrderState state = OrderState::Created;
    int64_t createdMs = 0;
};

class PaymentOrders {
public:
    explicit PaymentOrders(Database& db)
        : m_db(db)
    {
    }

    [[nodiscard]] bool createSchema();

    // A fresh order id; empty when the random source fails.
    static std::string newOrderId();

    [[nodiscard]] bool insert(const PaymentOrder& order);
    std::optional<PaymentOrder> find(const std::string& oid);
    // Orders of the player that are paid and not yet credited, oldest first.
    std::vector<PaymentOrder> paidNotCredited(int64_t userNo);
    // How many orders the player made since `sinceMs` that are still unpaid.
    int unpaidSince(int64_t userNo, int64_t sinceMs);

    // created → paid, recording the notification that paid it; false when the order was not in
    // state created (nothing is changed then).
    [[nodiscard]] bool markPaid(const std::string& oid, const std::string& notifyId, int64_t nowMs);
    // paid → credited; false when the order was not in state paid.
    [[nodiscard]] bool markCredited(const std::string& oid, int64_t nowMs);

    // Whether a notification with this id was taken before (each id is taken once).
    bool notificationSeen(const std::string& notifyId);
    [[nodiscard]] bool recordNotification(const std::string& notifyId, const std::string& oid, int64_t nowMs);
    // One refused notification: why, and what it named (cut to 64 characters each); never the
    // signature or the secret.
    [[nodiscard]] bool recordRefusal(const std::string& reason, const std::string& oid, const std::string& notifyId, int64_t nowMs);
    // The reasons of the recorded refusals, oldest first (tests, tools).
    std::vector<std::string> refusalReasons();

private:
    Database& m_db; // the server's connection, owned by the player store
};

const char* orderStateName(OrderState state);
// A value from outside for a log line or a refusal row: cut to 64 characters, anything but
// printable ASCII replaced by '?'.
std::string printable(const std::string& text);

} // namespace server
