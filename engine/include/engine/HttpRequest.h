// One HTTP request for the HttpClient: method, URL, headers, body, time-out, a tag the caller
// chooses, and the callback that receives the response on the frame loop. Frame-loop only; the
// client copies what its worker needs, so the request may be changed again once it is sent.
#pragma once

#include "engine/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Put, Delete };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    static HttpRequest* create(); // autoreleased

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setRequestData(const char* data, size_t size) { m_body.assign(data, size); }
    void setRequestData(const std::string& body) { m_body = body; }
    const std::string& getRequestData() const { return m_body; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    // The whole exchange must finish within this many seconds; 0 uses the client's read time-out.
    void setTimeout(float seconds) { m_timeout = seconds; }
    float getTimeout() const { return m_timeout; }

    void setResponseCallback(Callback callback) { m_callback = std::move(callback); }
    // The target must outlive the request's flight (screens keep themselves alive while waiting).
    template <typename T>
    void setResponseCallback(T* target, void (T::*member)(HttpClient*, HttpResponse*))
    {
        m_callback = [target, member](HttpClient* client, HttpResponse* response) { (target->*member)(client, response); };
    }
    const Callback& getResponseCallback() const { return m_callback; }

private:
    HttpRequest() = default;

    Type m_type = Type::Get;
    std::string m_url;
    std::vector<std::string> m_headers;
    std::string m_body;
    std::string m_tag;
    float m_timeout = 0;
    Callback m_callback;
};

} // namespace engine
