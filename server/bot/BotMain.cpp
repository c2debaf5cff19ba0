// shelvio-bot: plays whole stages against a running shelvio-server on loopback.
//   shelvio-bot --gateway-port P [--clients N] [--timeout-ms T]
// Each client asks the gateway, logs in as a new guest and plays shelf 1 with right answers; the
// run prints the reply latencies and exits non-zero when any client failed.
#include "LoadDriver.h"
#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    int gatewayPort = 17001;
    int clients = 1;
    int timeoutMs = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--gateway-port")
            gatewayPort = value;
        else if (flag == "--clients")
            clients = value;
        else if (flag == "--timeout-ms")
            timeoutMs = value;
        else {
            std::fprintf(stderr, "usage: shelvio-bot --gateway-port P [--clients N] [--timeout-ms T]\n");
            return 2;
        }
    }
    const server::LoadResult r = server::runStageBots(gatewayPort, clients, timeoutMs);
    std::printf("clients=%d failures=%d replies=%d seconds=%.2f p50=%.3fms p99=%.3fms\n", r.clients, r.failures, r.replies, r.seconds,
        r.percentile(50), r.percentile(99));
    if (r.failures)
        std::printf("first error: %s\n", r.firstError.c_str());
    return r.failures ? 1 : 0;
}
