/*
 * Connects once, then lets two worker threads exchange frames with the frame loop through two
 * queues. sendCommand queues a frame, waitForSendEvent shows it to the send thread and
 * removeSentEvent takes it off after the write; pushRecvCommand fills the receive queue, which
 * getRecvCommand and removeRecvCommand read and empty. An atomic count mirrors the length of each
 * queue, so an idle side can look without locking. Disconnect and breakConnection both mark the
 * loss first, then wake the sender and close the socket, but Disconnect also empties the queues.
 */
#include "net/CClientSocket.h"

#include "net/IPAddress.h"
#include "net/TCPClientSocket.h"
#include "net/TCPRecvThread.h"
#include "net/TCPSendThread.h"
#include "net/ThreadException.h"

#include "engine/Log.h"

#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <exception>

CClientSocket* CClientSocket::create()
{
    auto* connection = new CClientSocket();
    connection->autorelease();
    return connection;
}

CClientSocket::~CClientSocket()
{
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_sendQueue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_recvMutex);
        m_recvQueue.clear();
    }
    Release();
}

bool CClientSocket::Connect(const char* host, int port)
{
    // The socket object marks the connection as used. It is made only after the port and the name
    // have passed, so a call refused for either of those leaves it null.
    if (m_pSocket) {
        engine::logError("CClientSocket: a connection is used once; make a new one to reconnect");
        return false;
    }
    const std::string name = host ? host : "";
    if (port <= 0 || port > 65535) {
        m_connectError = SocketException::errInvalidArgument;
        engine::logError("CClientSocket: port %d of %s is out of range", port, name.c_str());
        return false;
    }
    IPAddress address;
    const auto lookup = address.SetHostName(name, false);
    if (lookup != SocketException::errNone) {
        m_connectError = lookup;
        engine::logError("CClientSocket: cannot connect to %s:%d: %s", name.c_str(), port,
                         SocketException::MessageFor(lookup));
        return false;
    }

    m_pSocket = std::make_unique<TCPClientSocket>(address, port, m_connectTimeout);
    const int family = address.GetAddressFamily();
    engine::logInfo("CClientSocket: %s %s:%d",
                    family == AF_INET ? "IPv4" : (family == AF_INET6 ? "IPv6" : "Unknown"),
                    address.GetAddressString().c_str(), port);

    const SocketException error = m_pSocket->GetLastError();
    if (error.GetErrorCode() != SocketException::errNone && IsDisconnecting()) {
        m_connectError = error.GetErrorCode();
        engine::logError("CClientSocket: connect to %s:%d failed: %s", name.c_str(), port,
                         error.GetMessage().c_str());
        return false;
    }
    // Frames are written whole, one send each; small requests should not wait for the peer's ack.
    if (!m_pSocket->SetSocketOption(IPPROTO_TCP, TCP_NODELAY, 1))
        engine::logWarning("CClientSocket: cannot turn off send coalescing");
    // Cleared before the threads start, because waitForSendEvent hands out no frame while the flag
    // is set.
    m_disconnecting = false;
    return launchWorkers();
}

bool CClientSocket::launchWorkers()
{
    try {
        m_pRecvThread = std::make_unique<TCPRecvThread>(this);
        // Taken before the launch: once the thread runs it may end at any moment and hand this
        // reference back, so the reference must already be counted.
        retain();
        try {
            m_pRecvThread->LaunchThread();
        } catch (const ThreadException&) {
            release(); // the thread never ran, so its reference comes back here
            throw;
        }
        m_pSendThread = std::make_unique<TCPSendThread>(this);
        retain();
        try {
            m_pSendThread->LaunchThread();
        } catch (const ThreadException&) {
            release();
            throw;
        }
        return true;
    } catch (const ThreadException& e) {
        engine::logError("CClientSocket: cannot start a worker: %s", e.what());
        m_connectError = SocketException::errUnknown;
        // When the send thread fails to start, the receive thread is already running. Disconnect
        // closes the socket under it so that it ends, and it still gives back its own reference.
        Disconnect();
        return false;
    }
}

bool CClientSocket::sendCommand(const char* text, int length)
{
    // A null text is accepted with length 0 and gives the bare header "0000". The upper bound
    // keeps the length within the four digits of the header.
    if (length < 0 || length > kMaxBodySize || (!text && length > 0)) {
        engine::logError("CClientSocket: body of %d bytes refused (at most %d)", length, kMaxBodySize);
        return false;
    }
    std::string frame(4 + static_cast<size_t>(length), '\0');
    char header[8];
    // A body of 37 bytes gives "0037" and a frame of 41 bytes. snprintf also writes a terminator,
    // so it goes to a separate buffer and just the four digits are copied.
    std::snprintf(header, sizeof(header), "%04d", length);
    frame.replace(0, 4, header, 4);
    if (length > 0)
        frame.replace(4, static_cast<size_t>(length), text, static_cast<size_t>(length));
    auto event = std::make_shared<GameEvent>(frame.data(), frame.size());
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_sendQueue.push_back(std::move(event));
        // Stored while the mutex is held, so that the count follows the queue's changes in the
        // same order. The wake-up comes after the unlock, so the send thread does not wake just to
        // wait for the mutex.
        m_sendCount.store(m_sendQueue.size(), std::memory_order_release);
    }
    m_sendWake.notify_one();
    return true;
}

std::vector<std::string> CClientSocket::getQueuedFrames() const
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    std::vector<std::string> frames;
    frames.reserve(m_sendQueue.size());
    for (const std::shared_ptr<GameEvent>& event : m_sendQueue)
        frames.emplace_back(event->getData(), event->getSize());
    return frames;
}

RecvCommand* CClientSocket::getRecvCommand()
{
    // The frame loop asks every frame; most frames nothing has arrived.
    if (m_recvCount.load(std::memory_order_acquire) == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_recvMutex);
    // The raw pointer outlives the lock because the receive thread only appends, and the commands
    // are taken off on the frame loop, the same thread that uses the pointer.
    return m_recvQueue.empty() ? nullptr : m_recvQueue.front().get();
}

void CClientSocket::removeRecvCommand()
{
    std::unique_ptr<RecvCommand> removed; // freed outside the lock
    // Locals are destroyed in reverse order, so declaring this lock after removed is what lets the
    // mutex go before the command is freed.
    std::lock_guard<std::mutex> lock(m_recvMutex);
    if (m_recvQueue.empty())
        return;
    removed = std::move(m_recvQueue.front());
    m_recvQueue.pop_front();
    m_recvBytes -= removed->getSize();
    m_recvCount.store(m_recvQueue.size(), std::memory_order_release);
}

void CClientSocket::Disconnect()
{
    // Marked first, so that neither thread queues or writes anything once the queues are emptied.
    m_closedByOwner = true;
    // Has no effect on the reason when the connection was already lost: after PeerClosed, a later
    // Disconnect still leaves PeerClosed.
    markDisconnecting(LossReason::ClosedByOwner);
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_sendQueue.clear();
        m_sendCount.store(0, std::memory_order_release);
    }
    m_sendWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_recvMutex);
        m_recvQueue.clear();
        m_recvBytes = 0;
        m_recvCount.store(0, std::memory_order_release);
    }
    if (m_pSocket)
        m_pSocket->CloseSocket();
}

void CClientSocket::markDisconnecting(LossReason reason)
{
    LossReason none = LossReason::None;
    // The exchange succeeds only while the reason is still None, so when both threads fail at
    // about the same time one reason wins and stays.
    m_lossReason.compare_exchange_strong(none, reason);
    m_disconnecting = true;
}

// Unlike Disconnect, this keeps both queues and leaves m_closedByOwner false, so the frame loop
// can still read what arrived before the break. Release frees the socket only after joining the
// workers, so a worker finds it set here.
void CClientSocket::breakConnection(LossReason reason)
{
    markDisconnecting(reason);
    m_sendWake.notify_all();
    m_pSocket->CloseSocket();
}

void CClientSocket::Release()
{
    try {
        const bool running = (m_pRecvThread && m_pRecvThread->IsRunning()) ||
                             (m_pSendThread && m_pSendThread->IsRunning());
        if (running)
            Disconnect();
        for (ThreadBase* thread : {static_cast<ThreadBase*>(m_pRecvThread.get()),
                                   static_cast<ThreadBase*>(m_pSendThread.get())}) {
            if (!thread)
                continue;
            // The order matters: the sleeping send thread checks IsRunning when it is woken, so it
            // must be told to stop before the notify. If the wake-up is missed, kSendPollInterval
            // limits the sleep, and the join waits that much longer.
            thread->StopThread();
            m_sendWake.notify_all();
            thread->WaitThread();
        }
        // Both threads have been joined by now, so the socket they used can go last.
        m_pRecvThread.reset();
        m_pSendThread.reset();
        m_pSocket.reset();
    } catch (const std::exception& e) {
        engine::logError("CClientSocket: release failed: %s", e.what());
    }
}

SocketException::ErrorCodes CClientSocket::getLastErrorCode() const
{
    // A failure met by Connect comes first, since it may have happened before there was a socket
    // to ask. With neither an error nor a socket the result is errNone.
    if (m_connectError != SocketException::errNone || !m_pSocket)
        return m_connectError;
    return m_pSocket->GetLastError().GetErrorCode();
}

size_t CClientSocket::getSendQueueSize() const
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    return m_sendQueue.size();
}

size_t CClientSocket::getRecvQueueSize() const
{
    std::lock_guard<std::mutex> lock(m_recvMutex);
    return m_recvQueue.size();
}

bool CClientSocket::pushRecvCommand(std::unique_ptr<RecvCommand> command)
{
    {
        std::lock_guard<std::mutex> lock(m_recvMutex);
        // m_recvFull is never cleared, so after one overflow nothing more is accepted even when
        // the frame loop has made room; a gap in the stream of commands would otherwise go
        // unnoticed.
        if (m_closedByOwner || m_recvFull)
            return false;
        const size_t size = command->getSize();
        // Both bounds are inclusive. With the default 4194304 bytes and 4190000 waiting, a body of
        // 4304 bytes still fits and one of 4305 breaks the connection.
        if (m_recvQueue.size() < m_maxRecvCommands && m_recvBytes + size <= m_maxRecvBytes) {
            m_recvQueue.push_back(std::move(command));
            m_recvBytes += size;
            m_recvCount.store(m_recvQueue.size(), std::memory_order_release);
            return true;
        }
        engine::logError("CClientSocket: receive queue full (%zu commands, %zu bytes; at most %zu and %zu): "
                         "the peer floods the connection, which is closed",
                         m_recvQueue.size(), m_recvBytes, m_maxRecvCommands, m_maxRecvBytes);
        m_recvFull = true;
    }
    // Outside the lock: closing waits for a write in progress on the send thread.
    breakConnection(LossReason::RecvQueueFull);
    return false;
}

std::shared_ptr<GameEvent> CClientSocket::waitForSendEvent(const TCPSendThread& thread, bool spin)
{
    // The spin reads just the atomic count, so it does not compete with sendCommand for the mutex.
    // It ends early on a frame or a loss, and the queue is checked again under the lock.
    if (spin) {
        const auto until = std::chrono::steady_clock::now() + kSendSpin;
        while (m_sendCount.load(std::memory_order_acquire) == 0 && !IsDisconnecting() &&
               std::chrono::steady_clock::now() < until) {
        }
    }
    std::unique_lock<std::mutex> lock(m_sendMutex);
    if (m_sendQueue.empty()) {
        m_sendWake.wait_for(lock, kSendPollInterval, [&] {
            return !m_sendQueue.empty() || IsDisconnecting() || !thread.IsRunning();
        });
    }
    // A lost connection gives nullptr even with frames waiting. They stay queued, where
    // getQueuedFrames can still find them unless Disconnect emptied the queue.
    if (m_sendQueue.empty() || IsDisconnecting())
        return nullptr;
    // The frame stays at the front until removeSentEvent, so one being written still counts as
    // unsent. The shared pointer keeps it alive if Disconnect clears the queue meanwhile.
    return m_sendQueue.front();
}

void CClientSocket::removeSentEvent(const std::shared_ptr<GameEvent>& event)
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    // Disconnect may have emptied the queue while the frame was being written.
    if (!m_sendQueue.empty() && m_sendQueue.front() == event)
        m_sendQueue.pop_front();
    m_sendCount.store(m_sendQueue.size(), std::memory_order_release);
}
