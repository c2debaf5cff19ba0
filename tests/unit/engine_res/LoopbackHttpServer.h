// A tiny HTTP/1.0 server on 127.0.0.1 with a port the OS picks, for HttpClient tests. One thread
// accepts and answers: "/ok" 200 "hello", "/missing" 404, "/echo" 200 with the method, the X-Test
// header and the body, "/big" 200 with 4096 bytes, "/silent" never answers (the connection stays
// open until the server stops).
#pragma once

#include "support/LoopbackAcceptLoop.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

namespace restest {

class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer()
    {
        m_loop.stop();
        for (int fd : m_held)
            ::close(fd);
    }
    int port() const { return m_loop.port(); }
    std::string url(const std::string& path) const { return m_loop.url(path); }

private:
    void answer(int fd)
    {
        std::string request;
        char buffer[4096];
        const size_t headerEnd = testsupport::readRequestHead(fd, request);
        if (headerEnd == std::string::npos) {
            ::close(fd);
            return;
        }
        size_t contentLength = 0;
        if (auto at = find(request, "content-length:"); at != std::string::npos)
            contentLength = std::stoul(request.substr(at + 15));
        while (request.size() < headerEnd + 4 + contentLength) {
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        const std::string method = request.substr(0, request.find(' '));
        const std::string path = testsupport::requestPath(request);
        const std::string body = request.substr(headerEnd + 4);
        if (path == "/silent") {
            m_held.push_back(fd);
            return;
        }
        std::string status = "200 OK", reply;
        if (path == "/ok") {
            reply = "hello";
        } else if (path == "/echo") {
            std::string header;
            if (auto at = find(request, "x-test:"); at != std::string::npos)
                header = request.substr(at + 8, request.find("\r\n", at) - at - 8);
            reply = method + "|" + header + "|" + body;
        } else if (path == "/big") {
            reply.assign(4096, 'x');
        } else {
            status = "404 Not Found";
            reply = "no such page";
        }
        const std::string response = "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(reply.size()) +
                                     "\r\nConnection: close\r\n\r\n" + reply;
        ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(fd);
    }

    static size_t find(const std::string& request, const std::string& lowerName)
    {
        std::string lower = request;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return lower.find(lowerName);
    }

    std::vector<int> m_held; // "/silent" connections, closed when the server goes
    // Last, so that it stops before the held connections go.
    testsupport::LoopbackAcceptLoop m_loop{[this](int fd) { answer(fd); }};
};

} // namespace restest
