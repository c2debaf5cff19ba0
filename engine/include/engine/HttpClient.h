// Sends HttpRequests with libcurl on a small pool of worker threads and hands each response to
// the request's callback on the frame loop, through MainThreadQueue.
//
// `send` is frame-loop only. The workers touch nothing but copies of the request's data and the
// client's own job queue. Only http and https URLs are fetched (redirects included); answers are
// kept in memory up to the body limit. Requests to loopback addresses never go through a proxy.
// At exit the workers abort transfers in flight; their callbacks are not called.
#pragma once

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpClient {
public:
    static HttpClient& getInstance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest* request);

    void setTimeoutForConnect(float seconds) { m_connectTimeout = seconds; }
    float getTimeoutForConnect() const { return m_connectTimeout; }
    void setTimeoutForRead(float seconds) { m_readTimeout = seconds; }
    float getTimeoutForRead() const { return m_readTimeout; }
    void setMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }

    static constexpr int kWorkers = 2;

private:
    HttpClient();

    struct Job {
        HttpRequest* request = nullptr; // retained by send; released on the frame loop only
        HttpRequest::Type type = HttpRequest::Type::Get;
        std::string url;
        std::vector<std::string> headers;
        std::string body;
        long timeoutMs = 0;
        long connectTimeoutMs = 0;
        size_t maxBodyBytes = 0;
    };
    struct Result {
        long code = 0;
        std::string body;
        std::vector<std::string> headers;
        std::string error;
        bool transferred = false;
    };

    void workerLoop();
    Result perform(const Job& job);
    static void deliver(HttpRequest* request, Result result);

    std::mutex m_mutex; // guards m_jobs and m_stop
    std::condition_variable m_jobReady;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_workers;
    float m_connectTimeout = 10;
    float m_readTimeout = 60;
    size_t m_maxBodyBytes = 64u * 1024u * 1024u;
};

} // namespace engine
