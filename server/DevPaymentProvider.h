// DevPaymentProvider — a development stand-in for a store channel's payment service, served on the
// server's HTTP port as POST /devpay/pay. The desktop host's development channel calls it once the
// player has confirmed a payment; it then does what a channel's service does after a payment: it
// posts a signed notification to the order's "callbackurl" and reports how that went. Holds the
// shared secret (which never leaves it but as a signature) and its default notification address.
// pay() runs on the event loop; deliver() blocks, so it runs on a worker thread.
//
// Pay request body: {"oid":"…","amount":6[,"callbackurl":"http://127.0.0.1:P/pay/notify"]}. The
// amount is what the player agreed to pay; a wrong one reaches the server and is refused there,
// as a real channel's would be. Only loopback addresses are ever notified.
#pragma once

#include "LoopbackHttpClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class DevPaymentProvider {
public:
    static constexpr const char* kSignatureHeader = "X-Shelvio-Signature";

    struct Delivery {
        LoopbackUrl url;
        std::string body;
        std::string signature;
        std::string oid;
    };

    DevPaymentProvider(std::string secret, std::string defaultCallbackUrl, std::function<int64_t()> nowMs)
        : m_secret(std::move(secret))
        , m_defaultCallbackUrl(std::move(defaultCallbackUrl))
        , m_nowMs(std::move(nowMs))
    {
    }

    // The signed notification a pay request asks for; nothing (with `error`) for a bad request.
    std::optional<Delivery> pay(std::string_view requestBody, std::string& error) const;
    // Posts the notification and returns the server's answer (worker thread).
    static HttpResult deliver(const Delivery& delivery);

private:
    std::string m_secret;
    std::string m_defaultCallbackUrl;
    std::function<int64_t()> m_nowMs;
};

} // namespace server
