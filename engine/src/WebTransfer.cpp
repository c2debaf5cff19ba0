/*
 * Limits a curl handle to http and https, redirects included, and sets which hosts bypass a proxy.
 */
#include "engine/WebTransfer.h"

#include <cstdlib>
#include <string>

namespace engine {

namespace {

std::string noProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    return list;
}

} // namespace

void restrictToWeb(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals, which matters when transfers run on several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps its own copy of the list.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxyList().c_str());
}

} // namespace engine
