/*
 * Runs HTTP requests on a small set of worker threads and hands each result back through
 * MainThreadQueue. send copies what a transfer needs into a Job and queues it; a worker takes it,
 * perform runs it with libcurl, and deliver builds the response and calls the request's callback.
 * The job queue and the worker list are guarded by one mutex, while the stop flag is atomic so
 * that a running transfer can poll it. The request is retained from send until deliver releases
 * it, and workers only pass its pointer along.
 */
#include "engine/HttpClient.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/WebTransfer.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// What one transfer's callbacks fill in and read, and the buffers libcurl keeps pointers to until
// the transfer ends.
struct Transfer {
    std::string body;
    std::vector<std::string> headers;
    size_t maxBodyBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stop = nullptr;
    char errorText[CURL_ERROR_SIZE] = {0};
};

// The limit is tested before the chunk is stored, and a chunk that would cross it is refused
// whole: with a limit of 1000 and 900 bytes held, a chunk of 200 leaves the body at 900.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Called for each header line, including the blank one that ends a block, which is dropped. At
// most 256 lines are kept; later ones are still reported as consumed, since any other count would
// make libcurl abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (!line.empty() && transfer->headers.size() < 256)
        transfer->headers.push_back(std::move(line));
    return size * count;
}

// A nonzero return makes libcurl abort, which lets the destructor join a busy worker without
// waiting for the transfer's timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

bool isWebUrl(const std::string& url)
{
    auto startsWith = [&](const char* prefix) { return strncasecmp(url.c_str(), prefix, std::strlen(prefix)) == 0; };
    return startsWith("http://") || startsWith("https://");
}

// Rounds to the nearest millisecond, so 1.5 gives 1500. Zero or less gives 0, which libcurl reads
// as no overall time limit, or as its default for connecting.
long millis(float seconds)
{
    return seconds > 0 ? static_cast<long>(seconds * 1000.0f + 0.5f) : 0;
}

// Web protocols only, redirects included; loopback never proxied; the callbacks fill `transfer`.
void setTransferOptions(CURL* curl, const std::string& url, long timeoutMs, long connectTimeoutMs,
                        Transfer& transfer)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    restrictToWeb(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // libcurl calls the progress function only when this is off, and stopping depends on that
    // function.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
}

// The body must outlive the transfer: libcurl reads it in place.
void setMethod(CURL* curl, HttpRequest::Type type, const std::string& body)
{
    // A GET returns before the body is attached, because setting POSTFIELDS would turn it into a
    // POST. PUT and DELETE use that same POST path and replace only the verb.
    switch (type) {
    case HttpRequest::Type::Get:
        return;
    case HttpRequest::Type::Post:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        break;
    case HttpRequest::Type::Put:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case HttpRequest::Type::Delete:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    // The explicit size lets the body contain zero bytes; otherwise libcurl would measure it with
    // strlen.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
}

} // namespace

HttpClient& HttpClient::getInstance()
{
    // The queue must outlive the workers, which post to it.
    MainThreadQueue::getInstance();
    // Function statics are destroyed in reverse order of construction, so the client joins its
    // workers while the queue still exists.
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient()
{
    {
        // Setting the flag under the mutex keeps a worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_jobReady.notify_all();
    // The mutex is already free here, as the workers need it to wake and see the flag. libcurl's
    // global state may go only after the last of them has ended.
    for (auto& worker : m_workers)
        worker.join();
    curl_global_cleanup();
}

// Reads the request entirely on the calling thread, so changing it afterwards does not affect the
// queued transfer. The request's own timeout wins when positive; otherwise the client's read
// timeout applies.
void HttpClient::send(HttpRequest* request)
{
    if (!request)
        return;
    Job job;
    job.request = request;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.headers = request->getHeaders();
    job.body = request->getRequestData();
    job.timeoutMs = millis(request->getTimeout() > 0 ? request->getTimeout() : m_readTimeout);
    job.connectTimeoutMs = millis(m_connectTimeout);
    job.maxBodyBytes = m_maxBodyBytes;
    request->retain();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first send starts all the workers; later ones find the list full. A new worker
        // blocks on the mutex held here until the job is queued.
        while (m_workers.size() < static_cast<size_t>(kWorkers))
            m_workers.emplace_back([this] { workerLoop(); });
        m_jobs.push_back(std::move(job));
    }
    m_jobReady.notify_one();
}

void HttpClient::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_jobReady.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // Stop is tested before the queue, so jobs still waiting at shutdown are not started.
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so other workers can take jobs and send does not block during a
        // transfer.
        Result result = perform(job);
        if (m_stop)
            return;
        HttpRequest* request = job.request;
        // The lambda is mutable so that the captured result can be moved on rather than copied.
        MainThreadQueue::getInstance().post([request, result = std::move(result)]() mutable {
            deliver(request, std::move(result));
        });
    }
}

HttpClient::Result HttpClient::perform(const Job& job)
{
    Result result;
    if (!isWebUrl(job.url)) {
        result.error = "only http and https URLs are fetched: \"" + job.url + "\"";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start libcurl";
        return result;
    }
    Transfer transfer;
    transfer.maxBodyBytes = job.maxBodyBytes;
    transfer.stop = &m_stop;
    setTransferOptions(curl, job.url, job.timeoutMs, job.connectTimeoutMs, transfer);
    struct curl_slist* headers = nullptr;
    for (const auto& line : job.headers)
        headers = curl_slist_append(headers, line.c_str());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    setMethod(curl, job.type, job.body);

    const CURLcode code = curl_easy_perform(curl);
    // Read even after a failure: a transfer cut off midway can still carry status 200, which is
    // why deliver also checks that it completed.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    if (code == CURLE_OK) {
        // The size limit is tested before libcurl's own message, which would report only a write
        // error.
        result.transferred = true;
    } else if (transfer.tooLarge) {
        result.error = "response larger than " + std::to_string(job.maxBodyBytes) + " bytes";
    } else {
        result.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    }
    result.body = std::move(transfer.body);
    result.headers = std::move(transfer.headers);
    // libcurl does not copy the header list, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

// Success needs both a completed transfer and a status from 200 to 299: a 404 completes but fails
// with "HTTP status 404". Body and headers are passed on either way, so the callback can read an
// error page.
void HttpClient::deliver(HttpRequest* request, Result result)
{
    HttpResponse* response = HttpResponse::create(request);
    const bool succeeded = result.transferred && result.code >= 200 && result.code < 300;
    if (result.transferred && !succeeded && result.error.empty())
        result.error = "HTTP status " + std::to_string(result.code);
    if (!succeeded)
        logWarning("HttpClient: %s (tag \"%s\") failed: %s", request->getUrl().c_str(), request->getTag().c_str(),
                   result.error.c_str());
    response->setSucceed(succeeded);
    response->setResponseCode(result.code);
    response->setResponseData(std::move(result.body));
    response->setResponseHeaders(std::move(result.headers));
    response->setErrorBuffer(std::move(result.error));
    if (request->getResponseCallback())
        request->getResponseCallback()(&getInstance(), response);
    // Balances the retain in send, and comes after the callback because the request is used until
    // then.
    request->release();
}

} // namespace engine
