/*
 * Parses a loopback URL strictly and then sends one POST over a non-blocking socket. The caller
 * turns its time limit into a single deadline on the steady clock, and connecting, sending and
 * receiving all wait with poll against that same deadline, so slow steps share the limit instead
 * of each getting a new one. Failures come back as text in the result, with the status left at 0.
 */
#include "LoopbackHttpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {
namespace {

constexpr size_t kMaxAnswerBytes = 64 * 1024;

int64_t steadyMs()
{
    // The steady clock does not jump when the system time is set, so a deadline keeps its length.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, int64_t deadlineMs)
{
    for (;;) {
        // Worked out anew on each turn, so a signal that interrupts poll does not lengthen the
        // wait.
        const int64_t left = deadlineMs - steadyMs();
        if (left <= 0)
            return false;
        pollfd p { fd, events, 0 };
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

HttpResult exchange(int fd, const std::string& request, int64_t deadlineMs)
{
    HttpResult result;
    size_t sent = 0;
    while (sent < request.size()) {
        if (!waitFor(fd, POLLOUT, deadlineMs)) {
            result.error = "time-out while sending";
            return result;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error code instead of a
        // SIGPIPE, which would by default end the process.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            result.error = std::strerror(errno);
            return result;
        }
        // send may take only part of the request; the rest goes out on the next turn. EAGAIN and
        // EINTR send nothing and lead back to the wait.
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        if (!waitFor(fd, POLLIN, deadlineMs)) {
            result.error = "time-out while waiting for the answer";
            return result;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // The peer's close marks the end of the answer. Content-Length is not read, so a server
        // that keeps the connection open runs into the deadline.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            result.error = std::strerror(errno);
            return result;
        }
        answer.append(buffer, static_cast<size_t>(n));
        // Bounds the memory a talkative server can use. Headers count too, and an answer cut here
        // is still parsed.
        if (answer.size() > kMaxAnswerBytes)
            break;
    }
    // "HTTP/1.1 200 OK\r\n...\r\n\r\nbody"
    if (answer.compare(0, 5, "HTTP/") != 0 || answer.find(' ') == std::string::npos) {
        result.error = "not an HTTP answer";
        return result;
    }
    // atoi stops at the first non-digit, so "HTTP/1.1 200 OK" gives 200.
    result.status = std::atoi(answer.c_str() + answer.find(' ') + 1);
    // Without a blank line the status is still returned, with an empty body.
    const size_t bodyStart = answer.find("\r\n\r\n");
    if (bodyStart != std::string::npos)
        result.body = answer.substr(bodyStart + 4, kMaxAnswerBytes);
    return result;
}

} // namespace

bool parseLoopbackUrl(const std::string& url, LoopbackUrl& out)
{
    static const std::string kScheme = "http://";
    if (url.size() > 2048 || url.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    const size_t hostStart = kScheme.size();
    const size_t colon = url.find(':', hostStart);
    if (colon == std::string::npos)
        return false;
    const std::string host = url.substr(hostStart, colon - hostStart);
    in_addr address {};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127)
        return false;
    const size_t slash = url.find('/', colon);
    const std::string port = url.substr(colon + 1, (slash == std::string::npos ? url.size() : slash) - colon - 1);
    // At most five digits, so atoi cannot overflow; the range check then refuses 0 and 65536 to
    // 99999.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::atoi(port.c_str());
    if (number < 1 || number > 65535)
        return false;
    // The path is pasted into the request line, where a space or line break would end it early and
    // could add headers; hence only visible ASCII passes.
    const std::string path = slash == std::string::npos ? "/" : url.substr(slash);
    for (char c : path)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    // Written only after every check, so a refused URL leaves `out` as it was.
    out.address = ntohl(address.s_addr);
    out.port = number;
    out.path = path;
    return true;
}

HttpResult postLoopback(const LoopbackUrl& url, const std::vector<std::pair<std::string, std::string>>& headers,
    const std::string& body, int timeoutMs)
{
    HttpResult result;
    const int64_t deadline = steadyMs() + timeoutMs;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(url.address);
    addr.sin_port = htons(static_cast<uint16_t>(url.port));
    // On a non-blocking socket EINPROGRESS is the normal start of a connection, not a failure.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        result.error = std::strerror(errno);
        ::close(fd);
        return result;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // The socket turns writable when connecting succeeds and also when it fails; SO_ERROR tells
    // which.
    if (!waitFor(fd, POLLOUT, deadline) || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        result.error = error ? std::strerror(error) : "time-out while connecting";
        ::close(fd);
        return result;
    }
    std::string request = "POST " + url.path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(url.port) + "\r\n";
    // "Connection: close" is what lets exchange read until the peer closes.
    request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "\r\n" + body;
    result = exchange(fd, request, deadline);
    ::close(fd);
    return result;
}

} // namespace server
