// PaymentNotification — the body a payment provider posts to an order's "callbackurl" once the
// player has paid, and its parser. Stateless; any thread.
//
// The body is one JSON object, at most kMaxBodyBytes long:
//   {"amount":6,"notifyid":"n-…","oid":"<32 hex digits>","status":"paid","timestamp":1700000000}
// "notifyid" (1 to 64 letters, digits, '-' or '_') names the notification: the server takes each
// id once. "timestamp" is when the provider sent it, in seconds since 1970. "amount" is what the
// player paid, a whole number from 1 to 1,000,000. "status" must be "paid". Extra members are
// ignored. The signature travels beside the body (see PaymentNotifications).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server::payment {

inline constexpr size_t kMaxBodyBytes = 4096;

struct Notification {
    std::string notifyId;
    std::string oid;
    int amount = 0;
    int64_t timestampSeconds = 0;
};

// True with `out` filled for a well-formed body; false with `error` saying what is wrong.
[[nodiscard]] bool parseNotification(std::string_view body, Notification& out, std::string& error);
// The body a provider sends for `n` (members in the order above, compact).
std::string notificationBody(const Notification& n);

} // namespace server::payment
