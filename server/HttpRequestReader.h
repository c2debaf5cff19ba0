// HttpRequestReader — frames one HTTP/1.1 request from the bytes a connection has sent so far: the
// request line, the headers (names folded to lower case) and, for a POST, a body of exactly its
// Content-Length. Stateless; any thread.
//
// Bounded: a head of at most kMaxHeadBytes, a body of at most the caller's limit. Chunked bodies
// are not taken (a POST must say its length). A GET or HEAD is complete at the end of its head.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace server {

struct HttpRequest {
    std::string method;
    std::string target;
    std::string head;                           // request line and headers, without the blank line
    std::map<std::string, std::string> headers; // lower-case name → value without surrounding blanks
    std::string body;

    // The header's value, or "" when it was not sent.
    std::string header(const std::string& lowerName) const;
};

enum class HttpFraming {
    NeedMore,       // not all of the request is in yet
    Complete,       // `out` holds the request
    Malformed,      // 400: not a request line, or a header line without ':'
    HeadTooLarge,   // 431: the head is over kMaxHeadBytes
    LengthRequired, // 411: a POST without a Content-Length (or with a chunked body)
    BodyTooLarge,   // 413: a Content-Length over the limit
};

inline constexpr size_t kMaxHeadBytes = 8192;

HttpFraming frameHttpRequest(const std::string& bytes, size_t maxBodyBytes, HttpRequest& out);

} // namespace server
