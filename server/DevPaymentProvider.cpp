/*
 * Plays a payment service on the local machine: pay turns a request into a signed notification
 * without sending it, and deliver posts that to a loopback address. The signature is made from the
 * exact body text, so the body must reach deliver unchanged.
 */
#include "DevPaymentProvider.h"

#include "PasswordHasher.h"
#include "PaymentNotification.h"
#include "PaymentSignature.h"
#include "WireJson.h"

namespace server {
namespace {

constexpr int kDeliveryTimeoutMs = 5000;

} // namespace

std::optional<DevPaymentProvider::Delivery> DevPaymentProvider::pay(std::string_view requestBody, std::string& error) const
{
    Json::Value request;
    // The size is tested first, so an oversized body is never parsed; the parser's own message is
    // replaced by the fixed one.
    if (requestBody.size() > payment::kMaxBodyBytes || !wire::parse(requestBody, request, &error) || !request.isObject()) {
        error = "the pay request is not a JSON object";
        return std::nullopt;
    }
    payment::Notification n;
    n.oid = wire::readString(request, "oid");
    if (!wire::readWholeNumber(request, "amount", n.amount)) {
        error = "\"amount\" is not a whole number";
        return std::nullopt;
    }
    const std::string url = wire::has(request, "callbackurl") ? wire::readString(request, "callbackurl") : m_defaultCallbackUrl;
    Delivery delivery;
    if (!parseLoopbackUrl(url, delivery.url)) {
        error = "\"callbackurl\" is not an http address on 127.0.0.0/8";
        return std::nullopt;
    }
    const std::string id = PasswordHasher::randomHex(12);
    // Without this check, notifications made after a failed draw would all share the id "dev-".
    if (id.empty()) {
        error = "the random source failed";
        return std::nullopt;
    }
    n.notifyId = "dev-" + id;
    // The division drops the fraction of a second, so 1999 ms gives 1.
    n.timestampSeconds = m_nowMs() / 1000;
    delivery.body = payment::notificationBody(n);
    delivery.signature = payment::sign(m_secret, delivery.body);
    delivery.oid = n.oid;
    return delivery;
}

HttpResult DevPaymentProvider::deliver(const Delivery& delivery)
{
    return postLoopback(delivery.url, { { kSignatureHeader, delivery.signature } }, delivery.body, kDeliveryTimeoutMs);
}

} // namespace server
