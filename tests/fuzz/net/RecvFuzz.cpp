// Arbitrary bytes through the connection's receive path: a loopback peer writes the input and
// closes, the receive thread reads and splits it, and the queued commands must equal what the frame
// splitter makes of the same bytes in one piece, up to the receive queue's bounds (small ones here,
// so that inputs reach them); the connection must give the matching reason for its loss.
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

constexpr size_t kQueueCommands = 16;
constexpr size_t kQueueBytes = 2000;

struct Expected {
    std::vector<std::string> bodies;
    CClientSocket::LossReason reason = CClientSocket::LossReason::PeerClosed;
};

// What the connection must queue of the bytes: the splitter's bodies as long as they fit.
Expected expectedFor(const uint8_t* data, size_t size)
{
    FrameSplitter splitter;
    Expected expected;
    size_t bytes = 0;
    bool full = false;
    splitter.Feed(reinterpret_cast<const char*>(data), size, [&](std::unique_ptr<RecvCommand> command) {
        if (full)
            return;
        if (expected.bodies.size() == kQueueCommands || bytes + command->getSize() > kQueueBytes) {
            full = true;
            return;
        }
        bytes += command->getSize();
        expected.bodies.emplace_back(command->getData(), command->getSize());
    });
    if (full)
        expected.reason = CClientSocket::LossReason::RecvQueueFull;
    else if (splitter.IsFramingLost())
        expected.reason = CClientSocket::LossReason::FramingLost;
    return expected;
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
    connection->setRecvQueueLimits(kQueueCommands, kQueueBytes);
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
    const Expected expected = expectedFor(data, size);
    if (got != expected.bodies || connection->getLossReason() != expected.reason)
        std::abort();

    connection->Disconnect();
    if (!waitUntil([&] { return connection->getReferenceCount() == 1; }))
        std::abort();
    ::close(peer);
    return 0;
}
