// Arbitrary bytes through the connection's receive path: a loopback peer writes the input and
// closes, the receive thread reads and splits it, and the queued commands must equal what the frame
// splitter makes of the same bytes in one piece.
#include "net/CClientSocket.h"
#include "net/FrameSplitter.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "support/Loopback.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int g_listener = -1;
int g_port = 0;

void listenOnce()
{
    g_listener = testsupport::listenOnLoopback(g_port);
    engine::Log::setStderrEnabled(false);
}

std::vector<std::string> expectedBodies(const uint8_t* data, size_t size)
{
    FrameSplitter splitter;
    std::vector<std::string> bodies;
    splitter.Feed(reinterpret_cast<const char*>(data), size, [&](std::unique_ptr<RecvCommand> command) {
        bodies.emplace_back(command->getData(), command->getSize());
    });
    return bodies;
}

template <typename Pred>
bool waitUntil(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::yield();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_listener < 0)
        listenOnce();
    engine::RefPtr<CClientSocket> connection(CClientSocket::create());
    engine::AutoreleasePool::getInstance().drain();
    connection->setPeerCloseDelay(std::chrono::milliseconds(0));
    if (!connection->Connect("127.0.0.1", g_port))
        std::abort();
    const int peer = ::accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0)
        std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::send(peer, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::shutdown(peer, SHUT_WR);
    // The receive thread marks the connection lost once it has read everything and seen the close.
    if (!waitUntil([&] { return connection->IsDisconnecting(); }))
        std::abort();

    std::vector<std::string> got;
    while (RecvCommand* command = connection->getRecvCommand()) {
        got.emplace_back(command->getData(), command->getSize());
        connection->removeRecvCommand();
    }
    if (got != expectedBodies(data, size))
        std::abort();

    connection->Disconnect();
    if (!waitUntil([&] { return connection->getReferenceCount() == 1; }))
        std::abort();
    ::close(peer);
    return 0;
}
