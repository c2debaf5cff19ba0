/*
 * Converts between a notification and its JSON text. Parsing checks size, then JSON form, then
 * each member, and stops at the first failure with a message for the log. The writer produces text
 * for the same members but checks no ranges, so its caller must supply values the parser accepts.
 */
#include "PaymentNotification.h"

#include "WireJson.h"

#include <algorithm>

namespace server::payment {
namespace {

constexpr int kMaxAmount = 1000000;
constexpr size_t kMaxIdChars = 64;

bool isIdText(const std::string& text)
{
    // Explicit ASCII ranges keep the answer independent of the locale, and an accepted id needs no
    // escaping in logs.
    return !text.empty() && text.size() <= kMaxIdChars && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace

bool parseNotification(std::string_view body, Notification& out, std::string& error)
{
    if (body.size() > kMaxBodyBytes) {
        error = "body over 4096 bytes";
        return false;
    }
    Json::Value root;
    if (!wire::parse(body, root, &error) || !root.isObject()) {
        if (error.empty())
            error = "not a JSON object";
        return false;
    }
    // A missing member reads as null, which fails the type tests below.
    const Json::Value& id = root["notifyid"];
    const Json::Value& oid = root["oid"];
    const Json::Value& status = root["status"];
    const Json::Value& stamp = root["timestamp"];
    if (!id.isString() || !isIdText(id.asString())) {
        error = "\"notifyid\" is not 1 to 64 letters, digits, '-' or '_'";
        return false;
    }
    if (!oid.isString() || !isIdText(oid.asString())) {
        error = "\"oid\" is not an order id";
        return false;
    }
    if (!status.isString() || status.asString() != "paid") {
        error = "\"status\" is not \"paid\"";
        return false;
    }
    int amount = 0;
    // The isIntegral() test comes first because readWholeNumber() also accepts text: "amount": "6"
    // is refused, 6 passes.
    if (!root["amount"].isIntegral() || !wire::readWholeNumber(root, "amount", amount) || amount < 1 || amount > kMaxAmount) {
        error = "\"amount\" is not a whole number from 1 to 1000000";
        return false;
    }
    // An integral value can still exceed 64 bits, and asInt64() would throw on it.
    if (!stamp.isIntegral() || !stamp.isInt64() || stamp.asInt64() < 0) {
        error = "\"timestamp\" is not whole seconds since 1970";
        return false;
    }
    // `out` is written only after the last check, so a refused body leaves it untouched.
    out.notifyId = id.asString();
    out.oid = oid.asString();
    out.amount = amount;
    out.timestampSeconds = stamp.asInt64();
    return true;
}

std::string notificationBody(const Notification& n)
{
    Json::Value body(Json::objectValue);
    body["amount"] = n.amount;
    body["notifyid"] = n.notifyId;
    body["oid"] = n.oid;
    body["status"] = "paid";
    body["timestamp"] = static_cast<Json::Int64>(n.timestampSeconds);
    std::string text = wire::write(body);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace server::payment
