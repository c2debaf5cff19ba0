/*
 * Sends a payment order as JSON to the payment provider and reduces the answer to one yes or no.
 * devPaymentProviderUrl chooses the address and gives an empty one when isLoopbackHttpUrl refuses
 * it. payThroughDevProvider does not check the address again, so a caller has to take it from
 * there and handle the empty case first.
 */
#include "DevPaymentClient.h"

#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <arpa/inet.h>

#include <memory>

namespace {

constexpr const char* kPayPath = "/devpay/pay";
constexpr float kPayTimeoutSeconds = 10;

// The "http://host:port" part of an http address; empty when there is none.
std::string originOf(const std::string& url)
{
    static const std::string kScheme = "http://";
    if (url.compare(0, kScheme.size(), kScheme) != 0)
        return {};
    // The search starts behind the scheme, whose own slashes would otherwise be found.
    const size_t slash = url.find('/', kScheme.size());
    return slash == std::string::npos ? url : url.substr(0, slash);
}

// {"result":"paid"} gives "paid"; text that is not JSON, or has no "result" string, gives an empty
// verdict, which is logged as no answer.
std::string providerVerdict(const std::string& body)
{
    Json::Value answer;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string error;
    if (!reader->parse(body.data(), body.data() + body.size(), &answer, &error) || !answer.isObject() ||
        !answer["result"].isString())
        return {};
    return answer["result"].asString();
}

} // namespace

bool isLoopbackHttpUrl(const std::string& url)
{
    const std::string origin = originOf(url);
    const size_t colon = origin.find(':', 7);
    if (origin.empty() || colon == std::string::npos)
        return false;
    const std::string host = origin.substr(7, colon - 7);
    const std::string port = origin.substr(colon + 1);
    in_addr address{};
    // inet_pton takes only dotted numbers, so "localhost" is refused. ntohl brings the first of
    // the four numbers to the top byte, where the shift leaves it alone.
    if (inet_pton(AF_INET, host.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127)
        return false;
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Runs over the whole address, since the tests above saw only the part before the path.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

std::string devPaymentProviderUrl(const std::string& setting, const std::string& callbackUrl)
{
    // A setting that is refused gives an empty address; the callback address is not tried in its
    // place.
    if (!setting.empty())
        return isLoopbackHttpUrl(setting) ? setting : std::string();
    if (!isLoopbackHttpUrl(callbackUrl))
        return {};
    return originOf(callbackUrl) + kPayPath;
}

void payThroughDevProvider(const std::string& providerUrl, const DevPaymentOrder& order, std::function<void(bool)> done)
{
    Json::Value body(Json::objectValue);
    body["oid"] = order.oid;
    body["amount"] = order.amount;
    if (isLoopbackHttpUrl(order.callbackUrl))
        body["callbackurl"] = order.callbackUrl;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";

    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setUrl(providerUrl);
    request->setHeaders({"Content-Type: application/json"});
    request->setRequestData(Json::writeString(writer, body));
    request->setTimeout(kPayTimeoutSeconds);
    // Copied because order is only a reference and may be gone when the answer arrives.
    const std::string oid = order.oid;
    request->setResponseCallback([oid, done = std::move(done)](engine::HttpClient*, engine::HttpResponse* response) {
        const std::string verdict = response ? providerVerdict(response->getResponseData()) : std::string();
        const long code = response ? response->getResponseCode() : 0;
        // "already paid" counts as success, so asking again for a settled order also ends in
        // done(true).
        if (code == 200 && (verdict == "paid" || verdict == "already paid")) {
            engine::logInfo("desktop host: the payment provider took order %.64s (%s)", oid.c_str(), verdict.c_str());
            done(true);
            return;
        }
        engine::logWarning("desktop host: the payment provider did not take order %.64s: %ld %s", oid.c_str(), code,
                           verdict.empty() ? "(no answer)" : verdict.c_str());
        done(false);
    });
    engine::HttpClient::getInstance().send(request);
}
