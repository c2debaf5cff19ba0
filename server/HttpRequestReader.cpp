/*
 * Decides from the bytes received so far whether a whole request is there. frameHttpRequest()
 * finds the blank line, has parseHead() split what precedes it, and for a POST waits for the body.
 * It keeps no state, so the caller passes the whole buffer again after each read.
 */
#include "HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace server {
namespace {

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool parseHead(const std::string& head, HttpRequest& out)
{
    // A request without headers has no "\r\n" left in its head; min() then turns npos into the
    // head's full length.
    const size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string line = head.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
    // Refuses an empty method, an empty target and anything but "HTTP/" after the second blank.
    if (sp1 == 0 || sp2 == std::string::npos || sp2 == sp1 + 1 || line.compare(sp2 + 1, 5, "HTTP/") != 0)
        return false;
    out.method = line.substr(0, sp1);
    out.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    out.head = head;
    size_t at = lineEnd;
    while (at < head.size()) {
        at += 2; // past "\r\n"
        const size_t end = std::min(head.find("\r\n", at), head.size());
        const std::string field = head.substr(at, end - at);
        at = end;
        if (field.empty())
            continue;
        const size_t colon = field.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        // Names are folded to lower case here, which is why header() must be asked in lower case.
        // A name sent twice keeps its last value.
        out.headers[lower(trimmed(field.substr(0, colon)))] = trimmed(field.substr(colon + 1));
    }
    return true;
}

// The Content-Length as a number of at most `limit`; -1 when it is not digits, -2 when over.
long long contentLength(const std::string& text, size_t limit)
{
    // Twelve digits fit a long long, so atoll() cannot overflow. Signs and inner blanks count as
    // not digits.
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const long long value = std::atoll(text.c_str());
    return static_cast<unsigned long long>(value) > limit ? -2 : value;
}

} // namespace

std::string HttpRequest::header(const std::string& lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

HttpFraming frameHttpRequest(const std::string& bytes, size_t maxBodyBytes, HttpRequest& out)
{
    const size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return bytes.size() > kMaxHeadBytes ? HttpFraming::HeadTooLarge : HttpFraming::NeedMore;
    if (headEnd > kMaxHeadBytes)
        return HttpFraming::HeadTooLarge;
    HttpRequest request;
    if (!parseHead(bytes.substr(0, headEnd), request))
        return HttpFraming::Malformed;
    if (request.method == "POST") {
        if (!request.header("transfer-encoding").empty() || request.header("content-length").empty())
            return HttpFraming::LengthRequired;
        const long long length = contentLength(request.header("content-length"), maxBodyBytes);
        if (length == -1)
            return HttpFraming::Malformed;
        if (length == -2)
            return HttpFraming::BodyTooLarge;
        // The 4 skips "\r\n\r\n": with headEnd 100 and length 5, the body starts at 104 and 109
        // bytes are needed. Later bytes are ignored.
        const size_t bodyStart = headEnd + 4;
        if (bytes.size() < bodyStart + static_cast<size_t>(length))
            return HttpFraming::NeedMore;
        request.body = bytes.substr(bodyStart, static_cast<size_t>(length));
    }
    // `out` is written only here, so any other result leaves the caller's request untouched.
    out = std::move(request);
    return HttpFraming::Complete;
}

} // namespace server
