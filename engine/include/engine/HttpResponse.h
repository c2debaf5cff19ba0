// The outcome of an HttpRequest, handed to its callback on the frame loop: the HTTP status, the
// body and header lines, and an error text. It counts as succeeded only when a status in the 2xx
// range arrived; a refused connection, a time-out, a non-HTTP URL, a body over the size limit and
// every non-2xx status are failures. Holds a reference to its request. Frame-loop only.
#pragma once

#include "engine/HttpRequest.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <string>
#include <vector>

namespace engine {

class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request); // autoreleased

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    bool isSucceed() const { return m_succeeded; }
    long getResponseCode() const { return m_code; } // 0 when no HTTP answer came
    const std::string& getResponseData() const { return m_body; }
    const std::vector<std::string>& getResponseHeaders() const { return m_headers; }
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool succeeded) { m_succeeded = succeeded; }
    void setResponseCode(long code) { m_code = code; }
    void setResponseData(std::string body) { m_body = std::move(body); }
    void setResponseHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    void setErrorBuffer(std::string error) { m_error = std::move(error); }

private:
    HttpResponse() = default;

    RefPtr<HttpRequest> m_request;
    bool m_succeeded = false;
    long m_code = 0;
    std::string m_body;
    std::vector<std::string> m_headers;
    std::string m_error;
};

} // namespace engine
