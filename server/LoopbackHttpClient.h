// LoopbackHttpClient — one blocking HTTP/1.1 POST to an address on this machine (127.0.0.0/8), with
// a time limit for the whole exchange. What the development payment provider uses to notify a
// server. Stateless; any thread (it blocks the calling thread, so never the event loop).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct LoopbackUrl {
    uint32_t address = 0; // host order
    int port = 0;
    std::string path;     // starts with '/'
};

struct HttpResult {
    int status = 0;     // 0 when no answer came
    std::string body;
    std::string error;  // why no answer came
};

// Accepts only "http://127.a.b.c:port/path" (the path may be empty: "/"); false for anything else.
[[nodiscard]] bool parseLoopbackUrl(const std::string& url, LoopbackUrl& out);

// Posts `body` as application/json with the extra headers; the answer's body is cut at 64 KiB.
HttpResult postLoopback(const LoopbackUrl& url, const std::vector<std::pair<std::string, std::string>>& headers,
    const std::string& body, int timeoutMs);

} // namespace server
