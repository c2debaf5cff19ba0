/*
 * Routes a POST by its exact target and wraps the outcome in a JSON reply. A notification is
 * settled at once on the calling thread. A development payment takes two stages: `work` delivers
 * the notification and may block, then `finish` turns the delivery's result into the player's
 * reply. The order's change to paid comes from handling that notification, so devPay() itself
 * leaves `paidUserNo` at 0.
 */
#include "PaymentHttp.h"

#include "Log.h"
#include "WireJson.h"

namespace server {
namespace {

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

} // namespace

HttpReply PaymentHttp::jsonReply(int status, const std::string& text)
{
    Json::Value body(Json::objectValue);
    body["result"] = text;
    const std::string bytes = wire::write(body);
    HttpReply reply;
    // `head` carries the whole response, body included; Content-Length counts the body's bytes,
    // not its characters.
    reply.head = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\nContent-Type: application/json\r\n"
        + "Content-Length: " + std::to_string(bytes.size()) + "\r\nConnection: close\r\n\r\n" + bytes;
    return reply;
}

PaymentHttp::Answer PaymentHttp::respond(const HttpRequest& request)
{
    Answer answer;
    if (request.target == kNotifyPath) {
        const NotifyOutcome outcome = m_notifications.handle(request.body, request.header("x-shelvio-signature"));
        answer.reply = jsonReply(outcome.httpStatus, outcome.reason);
        answer.paidUserNo = outcome.paidUserNo;
        return answer;
    }
    // Without a provider this path falls through to the same 404 as an unknown one.
    if (request.target == kDevPayPath && m_provider)
        return devPay(request);
    answer.reply = jsonReply(404, "not found");
    return answer;
}

PaymentHttp::Answer PaymentHttp::devPay(const HttpRequest& request)
{
    Answer answer;
    std::string error;
    std::optional<DevPaymentProvider::Delivery> delivery = m_provider->pay(request.body, error);
    if (!delivery) {
        SLOG("devpay: pay request refused: %s", error.c_str());
        answer.reply = jsonReply(400, error);
        return answer;
    }
    SLOG("devpay: payment of order %s confirmed by the player; notifying", printable(delivery->oid).c_str());
    // Both closures share these objects, which therefore outlive this call. `finish` may run only
    // after `work` has ended, because nothing locks the result.
    auto result = std::make_shared<HttpResult>();
    auto sent = std::make_shared<DevPaymentProvider::Delivery>(std::move(*delivery));
    answer.work = [result, sent] { *result = DevPaymentProvider::deliver(*sent); };
    answer.finish = [result, sent] {
        // Status 0 means that no HTTP answer came, so there is no body to read a verdict from.
        if (result->status == 0) {
            SLOG("devpay: the notification for order %s got no answer: %s", printable(sent->oid).c_str(), result->error.c_str());
            return jsonReply(502, "no answer from the notification address");
        }
        // The server's own verdict passes through: "paid", "already paid" or why it refused.
        Json::Value verdict;
        // A body that is no JSON object gives an empty text, reported as "refused". A 409 with
        // "replayed" reaches the player as 502 "replayed".
        const std::string text = wire::parse(result->body, verdict) && verdict.isObject() ? wire::readString(verdict, "result") : "";
        SLOG("devpay: the notification for order %s was answered %d %s", printable(sent->oid).c_str(), result->status,
            printable(text).c_str());
        return jsonReply(result->status == 200 ? 200 : 502, text.empty() ? "refused" : text);
    };
    return answer;
}

} // namespace server
