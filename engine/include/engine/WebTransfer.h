// The limits every libcurl transfer of an address from outside shares, so the engine's HTTP client
// and the game's downloads cannot drift apart: http and https only, redirects included (at most
// five, never to another scheme); loopback never goes through a proxy, and the user's own
// no-proxy list still applies to the rest; no signals, as transfers run on worker threads.
// Any thread, on a handle it owns.
#pragma once

#include <curl/curl.h>

namespace engine {

void restrictToWeb(CURL* curl);

} // namespace engine
