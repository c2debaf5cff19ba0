// A tiny HTTP/1.0 server on 127.0.0.1 with a port the OS picks, for HttpClient tests. One thread
// accepts and answers: "/ok" 200 "hello", "/missing" 404, "/echo" 200 with the method, the X-Test
// header and the body, "/big" 200 with 4096 bytes, "/silent" never answers (the connection stays
// open until the server stops).
#pragma once

#include "support/Loopback.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <poll.h>

namespace restest {

class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        m_listener = testsupport::listenOnLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackHttpServer()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_held)
            ::close(fd);
        ::close(m_listener);
    }
    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }


private:
    void run()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd >= 0)
                answer(fd);
        }
    }

    void answer(int fd)
    {
        std::string request;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        while (headerEnd == std::string::npos) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0)
                break;
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
            headerEnd = request.find("\r\n\r\n");
        }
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
        const size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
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

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_held;
};

} // namespace restest
