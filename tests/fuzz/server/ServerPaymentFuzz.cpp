// Fuzz entry for what reaches the server's payment side from outside: the bytes are framed as an
// HTTP request, parsed as a notification body, offered to the notification handler both unsigned
// and signed with the shared secret (so that the checks behind the signature see every body too),
// and given to the development provider as a pay request. Nothing may crash; a notification the
// handler takes as "paid" must name the one open order with its amount, and the order must then be
// paid.
#include "DevPaymentProvider.h"
#include "HttpRequestReader.h"
#include "Log.h"
#include "PaymentNotification.h"
#include "PaymentNotifications.h"
#include "PaymentOrders.h"
#include "PaymentSignature.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* kSecret = "fuzz-secret-0123456789abcdef0123456789";
constexpr const char* kOrderId = "00112233445566778899aabbccddeeff";
constexpr int64_t kNowMs = 1700000000000LL;

struct Harness {
    testsupport::TempFolder folder { "fuzz-server-payment" };
    server::Database db;
    std::unique_ptr<server::PaymentOrders> orders;
    server::HmacAuthenticator authenticator { kSecret };
    std::unique_ptr<server::PaymentNotifications> notifications;
    std::unique_ptr<server::DevPaymentProvider> provider;

    Harness()
    {
        server::Log::setQuiet(true);
        if (!db.open(folder.dir().string() + "/pay.db", false))
            std::abort();
        orders = std::make_unique<server::PaymentOrders>(db);
        if (!orders->createSchema())
            std::abort();
        const auto now = [] { return kNowMs; };
        notifications = std::make_unique<server::PaymentNotifications>(*orders, db, authenticator, now);
        provider = std::make_unique<server::DevPaymentProvider>(kSecret, "http://127.0.0.1:9/pay/notify", now);
    }

    // One open order of six, made afresh for every input so that a paid one never lingers.
    void resetOrder()
    {
        if (!db.exec("DELETE FROM pay_orders; DELETE FROM pay_notifications; DELETE FROM pay_refusals;"))
            std::abort();
        server::PaymentOrder o;
        o.oid = kOrderId;
        o.userNo = 1;
        o.goodsNo = 63;
        o.amount = 6;
        o.cards = 6;
        o.createdMs = kNowMs;
        if (!orders->insert(o))
            std::abort();
    }
};

void checkPaid(Harness& h, const std::string& body, const server::NotifyOutcome& outcome)
{
    if (outcome.reason != "paid")
        return;
    server::payment::Notification n;
    std::string error;
    if (!server::payment::parseNotification(body, n, error) || n.oid != kOrderId || n.amount != 6)
        std::abort();
    const auto order = h.orders->find(kOrderId);
    if (!order || order->state != server::OrderState::Paid)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness h;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    server::HttpRequest request;
    (void)server::frameHttpRequest(bytes, server::payment::kMaxBodyBytes, request);

    server::payment::Notification n;
    std::string error;
    (void)server::payment::parseNotification(bytes, n, error);

    h.resetOrder();
    const server::NotifyOutcome unsigned_ = h.notifications->handle(bytes, "");
    if (unsigned_.reason != "unsigned")
        std::abort();
    const server::NotifyOutcome forged = h.notifications->handle(bytes, server::payment::sign("not the secret", bytes));
    if (forged.reason != "bad signature")
        std::abort();
    const server::NotifyOutcome signedOutcome = h.notifications->handle(bytes, server::payment::sign(kSecret, bytes));
    checkPaid(h, bytes, signedOutcome);

    // The provider only builds the notification here; nothing is sent.
    (void)h.provider->pay(bytes, error);
    return 0;
}
