// Addresses the game asks the host to open come from server texts and data files: any bytes, through
// the host bridge to a headless desktop host, are opened (only logged here) when they are a plain
// http or https address and refused otherwise. Nothing is started and nothing goes on the network.
#include "DesktopHost.h"
#include "DesktopSettings.h"

#include "net/CLHostBridge.h"
#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool plainWebAddress(const std::string& url)
{
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DesktopSettings settings = [] {
        engine::Log::setStderrEnabled(false);
        DesktopSettings made;
        made.setHeadless(true);
        made.setOpener("/nonexistent/opener"); // never started while headless
        return made;
    }();
    if (size == 0)
        return 0;
    // The first byte picks the channel and the method; the rest is the address.
    const int channel = 1 + data[0] % 3;
    const std::string url(reinterpret_cast<const char*>(data) + 1, size - 1);
    DesktopHost host(settings, std::string());
    host.install();
    CLHostBridge* bridge = CLHostBridge::sharedHostBridge();
    if (data[0] & 0x80)
        (void)bridge->openWebview(url, channel);
    else
        (void)bridge->openUrl(url, channel);
    for (const std::string& opened : host.getOpenedUrls())
        if (opened != url || !plainWebAddress(opened) || !DesktopHost::isOpenableUrl(opened))
            std::abort();
    return 0;
}
