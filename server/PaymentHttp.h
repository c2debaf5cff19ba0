// PaymentHttp — the POST side of the server's HTTP port: the payment provider's notifications
// (POST /pay/notify, signature in the X-Shelvio-Signature header) and, when it is switched on, the
// development payment provider (POST /devpay/pay). Owns nothing: the notifications handler and the
// provider belong to the server. Event-loop thread only, except each Answer's `work`, which runs on
// a worker thread and touches only what it captured.
#pragma once

#include "DevPaymentProvider.h"
#include "HttpRequestReader.h"
#include "HttpService.h"
#include "PaymentNotifications.h"

#include <functional>
#include <memory>

namespace server {

class PaymentHttp {
public:
    static constexpr const char* kNotifyPath = "/pay/notify";
    static constexpr const char* kDevPayPath = "/devpay/pay";

    // What a POST gets: a reply now, or `work` for a worker and then `finish` on the loop, which
    // makes the reply. `paidUserNo` names the player whose order became paid by this request.
    struct Answer {
        HttpReply reply;
        std::function<void()> work;
        std::function<HttpReply()> finish;
        int64_t paidUserNo = 0;
    };

    // provider: null when the development provider is off. Neither is owned.
    PaymentHttp(PaymentNotifications& notifications, const DevPaymentProvider* provider)
        : m_notifications(notifications)
        , m_provider(provider)
    {
    }

    Answer respond(const HttpRequest& request);

    // A small JSON reply with the given status and {"result": text}.
    static HttpReply jsonReply(int status, const std::string& text);

private:
    Answer devPay(const HttpRequest& request);

    PaymentNotifications& m_notifications; // not owned
    const DevPaymentProvider* m_provider;  // not owned; null = off
};

} // namespace server
