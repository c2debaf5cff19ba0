// The framed connection on loopback, measured against plain sockets moving the same bytes.
//
// RoundTripVsRaw alternates two samples per iteration: a raw client writes one frame to an echo
// peer and reads it back; then the connection queues the same body (sendCommand) and waits until the
// echoed frame sits in its receive queue. The counters give both medians and their ratio.
// ReceiveBurst has a peer write 100,000 small frames at once and counts how fast they reach the
// receive queue and are taken off it.
#include "net/CClientSocket.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "support/Loopback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Turns off the delay TCP may add to small writes while earlier data is unacknowledged; on frames
// this short that wait could outweigh what is being measured.
void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// Sends the whole block, since one send may accept only part of it. MSG_NOSIGNAL makes a closed
// peer show up as a failed call instead of a signal that would end the process. Returns false on
// the first failure, when part of the data may already have gone out.
bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Blocks until exactly size bytes have arrived, joining partial reads. Returns false if the peer
// closes first or the read fails.
bool recvAll(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Accepts connections one after another and echoes every byte back until each closes.
class EchoPeer {
public:
    EchoPeer()
    {
        // Listening starts before the thread, so the port is known and clients can connect as soon
        // as the constructor returns, even if the thread has not yet reached accept.
        m_listen = testsupport::listenOnLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~EchoPeer()
    {
        // The flag is set first, then shutdown wakes a thread waiting in accept. The socket is
        // closed only after the join, so the thread never uses a closed descriptor. Clients must
        // be closed before this runs: while one stays open, run waits in recv and the join does
        // not return.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }

private:
    // Serves one client at a time; a second one would wait until the first closes. This is why
    // BM_RoundTripVsRaw gives each of its two connections its own peer.
    void run()
    {
        while (!m_stop) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            noDelay(client);
            char buffer[65536];
            for (;;) {
                // Whatever has arrived is sent straight back, without regard to where frames begin
                // or end.
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0 || !sendAll(client, buffer, static_cast<size_t>(n)))
                    break;
            }
            ::close(client);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Opens a plain blocking socket to the loopback address. The caller owns the descriptor and closes
// it.
int connectRaw(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    noDelay(fd);
    return fd;
}

// queueCommands: the receive queue's bound on commands; a burst larger than the game's own needs
// a larger one.
engine::RefPtr<CClientSocket> connectFramed(int port, size_t queueCommands = CClientSocket::kMaxRecvQueueCommands)
{
    // create leaves a reference in the autorelease pool. Draining right after the RefPtr has taken
    // its own removes that one, which closeFramed relies on when it waits for the count to fall to
    // 1.
    engine::RefPtr<CClientSocket> connection(CClientSocket::create());
    engine::AutoreleasePool::getInstance().drain();
    // The limits are set before connecting, so they already apply when the first data arrives.
    connection->setRecvQueueLimits(queueCommands, CClientSocket::kMaxRecvQueueBytes);
    if (!connection->Connect("127.0.0.1", port))
        return {};
    return connection;
}

// Disconnects, then waits until the caller's reference is the last. The main-thread queue is
// drained here because no other loop runs it in this program, and work queued there may still hold
// references. Yielding gives other threads the chance to finish.
void closeFramed(engine::RefPtr<CClientSocket>& connection)
{
    connection->Disconnect();
    while (connection->getReferenceCount() > 1) {
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::yield();
    }
    connection.reset();
}

// Both sides of the comparison send this body: the raw client inside a ready-made frame, the
// connection through sendCommand.
const std::string kBody = "{\"msgid\":11,\"no\":3,\"result\":0,\"answer\":\"B\",\"time\":1234567}\n";

// Microseconds from the start of the write until the last echoed byte is read. The buffer must be
// at least as long as the frame.
double rawSample(int fd, const std::string& frame, std::vector<char>& back)
{
    const auto start = Clock::now();
    sendAll(fd, frame.data(), frame.size());
    recvAll(fd, back.data(), frame.size());
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double framedSample(CClientSocket& connection)
{
    const auto start = Clock::now();
    if (!connection.sendCommand(kBody.data(), static_cast<int>(kBody.size())))
        return -1;
    // Polls without sleeping, so no wake-up delay is added to the sample, at the price of keeping
    // one core busy.
    while (!connection.getRecvCommand()) {
    }
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    // Taken off after the clock has stopped. The echo must be removed, or the next sample would
    // find it and end at once.
    connection.removeRecvCommand();
    return micros;
}

// Takes a copy because nth_element reorders the values. With an even count it returns the upper of
// the two middle values: 4, 1, 3, 2 gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_RawPingPong(benchmark::State& state)
{
    engine::Log::setLevel(engine::LogLevel::Warning);
    EchoPeer peer;
    const int fd = connectRaw(peer.port());
    const std::string frame = testsupport::frame(kBody);
    std::vector<char> back(frame.size());
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(rawSample(fd, frame, back));
    state.counters["p50_us"] = median(samples);
    ::close(fd);
}

void BM_ConnectionRoundTrip(benchmark::State& state)
{
    engine::Log::setLevel(engine::LogLevel::Warning);
    EchoPeer peer;
    auto connection = connectFramed(peer.port());
    if (!connection) {
        state.SkipWithError("connect failed");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(framedSample(*connection));
    state.counters["p50_us"] = median(samples);
    closeFramed(connection);
}

void BM_RoundTripVsRaw(benchmark::State& state)
{
    engine::Log::setLevel(engine::LogLevel::Warning);
    EchoPeer rawPeer;
    EchoPeer framedPeer;
    const int fd = connectRaw(rawPeer.port());
    auto connection = connectFramed(framedPeer.port());
    if (!connection) {
        state.SkipWithError("connect failed");
        return;
    }
    const std::string frame = testsupport::frame(kBody);
    std::vector<char> back(frame.size());
    std::vector<double> raw;
    std::vector<double> framed;
    for (auto _ : state) {
        // One sample of each kind per iteration puts both under the same load on the machine.
        raw.push_back(rawSample(fd, frame, back));
        framed.push_back(framedSample(*connection));
    }
    const double rawMedian = median(raw);
    const double framedMedian = median(framed);
    state.counters["raw_p50_us"] = rawMedian;
    state.counters["conn_p50_us"] = framedMedian;
    // Framed time over raw time: medians of 30 and 20 microseconds give 1.5.
    state.counters["ratio"] = rawMedian > 0 ? framedMedian / rawMedian : 0;
    ::close(fd);
    closeFramed(connection);
}

// Here the benchmark plays the peer itself, because data flows one way only and nothing has to be
// echoed.
void BM_ReceiveBurst(benchmark::State& state)
{
    engine::Log::setLevel(engine::LogLevel::Warning);
    constexpr int kFrames = 100000;
    int port = 0;
    const int listener = testsupport::listenOnLoopback(port);
    // The reader takes commands as fast as it can, but the whole burst may be queued before it starts.
    auto connection = connectFramed(port, kFrames);
    // Connecting and accepting on one thread works because the system completes the connection
    // while it waits in the listener's backlog.
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (!connection || peer < 0) {
        state.SkipWithError("connect failed");
        return;
    }
    std::string burst;
    const std::string one = testsupport::frame("{\"msgid\":119,\"jetton\":5}\n");
    burst.reserve(one.size() * kFrames);
    for (int i = 0; i < kFrames; ++i)
        burst += one;

    for (auto _ : state) {
        // Writing on a second thread lets this one take commands while the burst is still going
        // out. The join below comes before the next iteration, so two bursts never mix.
        std::thread writer([&] { sendAll(peer, burst.data(), burst.size()); });
        int taken = 0;
        // Ends only when all 100,000 commands have been taken, so each iteration starts without
        // leftovers from the one before.
        while (taken < kFrames) {
            if (connection->getRecvCommand()) {
                connection->removeRecvCommand();
                ++taken;
            }
        }
        writer.join();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
    ::close(peer);
    closeFramed(connection);
    ::close(listener);
}

} // namespace

// Wall-clock time is used for all four because much of the work happens on other threads or in
// waiting, which this thread's CPU time would not show.
BENCHMARK(BM_RawPingPong)->UseRealTime();
BENCHMARK(BM_ConnectionRoundTrip)->UseRealTime();
// Exactly 5,000 samples of each kind go into the two medians.
BENCHMARK(BM_RoundTripVsRaw)->UseRealTime()->Iterations(5000);
BENCHMARK(BM_ReceiveBurst)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
