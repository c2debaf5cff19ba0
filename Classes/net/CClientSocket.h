// CClientSocket: the one framed TCP connection to the gateway or the game server.
//
// Outgoing bodies get a four-digit length header and wait in the send queue until the send thread
// writes them; it wakes as soon as a frame is queued and polls every 0.3 s at the latest. The
// receive thread splits the incoming stream into bodies and appends them to the receive queue,
// which the frame loop reads one at a time (getRecvCommand, then removeRecvCommand).
//
// The receive queue is bounded: at most kMaxRecvQueueCommands commands and kMaxRecvQueueBytes body
// bytes wait in it. The frame loop takes one command per frame (about 60 a second) and the game
// server sends a handful of messages per request, so a full queue means a peer flooding faster than
// the game can read; the connection is then broken (RecvQueueFull): nothing more is queued, the
// receive thread stops and closes the socket. A header that is not four decimal digits loses the
// framing for good (FramingLost) and is handled the same way. getLossReason tells the owner why a
// connection went, so it can react at once to these two instead of waiting for its keep-alive.
//
// Ownership: a reference-counted engine object. Connect gives each worker thread a reference of its
// own; when a thread's loop ends it hands that reference back to the frame loop (MainThreadQueue),
// which drops it, so the object and its queues outlive both threads and the reference count is only
// ever touched on the frame loop. The destructor joins the threads and frees the socket.
//
// Threads: create, Connect, sendCommand, getRecvCommand, removeRecvCommand, Disconnect, Release
// on the frame loop; IsDisconnecting and getLossReason anywhere. The send queue and the receive
// queue each have their own mutex and no code holds both. Errors never leave as exceptions: they
// show in the disconnecting flag, getLossReason and getLastErrorCode.
//
// Whoever replaces a connection calls Disconnect on the old one first; dropping the last outside
// reference alone does not stop its threads.
#pragma once

#include "net/GameEvent.h"
#include "net/RecvCommand.h"
#include "net/SocketBase.h"
#include "net/SocketException.h"

#include "engine/Ref.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TCPClientSocket;
class TCPRecvThread;
class TCPSendThread;

class CClientSocket : public engine::Ref {
public:
    static constexpr int kMaxBodySize = 9999;
    // The send thread's longest sleep when the queue is empty.
    static constexpr std::chrono::milliseconds kSendPollInterval{300};
    // After writing a frame the send thread watches the queue this long before it sleeps, so that a
    // request following closely is written without a thread wake-up.
    static constexpr std::chrono::microseconds kSendSpin{100};
    // How long the receive thread waits after the peer closed before it marks the connection lost.
    static constexpr std::chrono::milliseconds kPeerCloseDelay{300};
    // Bounds of the receive queue (see above). 1024 commands are some 17 s of frames behind, and
    // 4 MiB hold over 400 bodies of the largest size; no burst of the game's own comes near either.
    static constexpr size_t kMaxRecvQueueCommands = 1024;
    static constexpr size_t kMaxRecvQueueBytes = 4 * 1024 * 1024;

    // Why a connection stopped working; the first cause met is kept. None while it works (and for
    // one that never connected).
    enum class LossReason {
        None,
        PeerClosed,    // the peer ended the stream
        ReceiveFailed, // a read failed
        SendFailed,    // a write failed
        RecvQueueFull, // the peer sent more than the receive queue holds
        FramingLost,   // a frame header was not four decimal digits
        ClosedByOwner, // Disconnect or Release
    };

    // A new, auto-released connection with empty queues, not connected (disconnecting).
    static CClientSocket* create();
    ~CClientSocket() override;

    // Resolves host (IPv4), connects within the time limit, starts both threads. False, with no
    // thread started, when the name does not resolve, the port is out of range or the connect
    // fails; getLastErrorCode then tells why. A connection is used once: a second Connect fails.
    [[nodiscard]] bool Connect(const char* host, int port);

    // Queues "%04d" of length followed by exactly length bytes of text. False (nothing queued) for a
    // body over 9999 bytes or a negative length.
    [[nodiscard]] bool sendCommand(const char* text, int length);

    // Copies of the frames queued and not yet written (header included), oldest first: what the
    // connection still owes its peer.
    std::vector<std::string> getQueuedFrames() const;

    // The oldest received command, still queued, or nullptr. The pointer stays valid until
    // removeRecvCommand or Disconnect.
    RecvCommand* getRecvCommand();
    void removeRecvCommand();

    bool IsDisconnecting() const { return m_disconnecting.load(); }
    LossReason getLossReason() const { return m_lossReason.load(); }
    // True once Disconnect or Release ran.
    bool IsClosedByOwner() const { return m_closedByOwner.load(); }
    // Empties both queues, marks the connection lost and closes the socket; the threads then end
    // on their own and nothing more is written or queued.
    void Disconnect();
    // Stops and frees the thread objects and the socket (disconnecting first when the threads still
    // run). Any error on the way is caught and logged.
    void Release();

    int getcurrentStatus() const { return m_currentStatus; }
    void setcurrentStatus(int status) { m_currentStatus = status; }

    // The code of the last failure met by Connect or the socket (errNone while all is well).
    SocketException::ErrorCodes getLastErrorCode() const;
    // The connect time limit (8 s unless changed); set before Connect.
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    // The wait after the peer closed (0.3 s unless changed); set before Connect.
    void setPeerCloseDelay(std::chrono::milliseconds delay) { m_peerCloseDelay = delay; }
    std::chrono::milliseconds getPeerCloseDelay() const { return m_peerCloseDelay; }
    // Other bounds for the receive queue (the defaults above unless changed); set before Connect.
    void setRecvQueueLimits(size_t commands, size_t bytes)
    {
        m_maxRecvCommands = commands;
        m_maxRecvBytes = bytes;
    }
    size_t getSendQueueSize() const;
    size_t getRecvQueueSize() const;
    // Whether a received command waits, without taking the receive lock.
    bool hasRecvCommand() const { return m_recvCount.load(std::memory_order_acquire) > 0; }

private:
    friend class TCPRecvThread;
    friend class TCPSendThread;

    CClientSocket() = default;

    // Thread side.
    // Keeps the first reason, then marks the connection lost (in that order, so whoever sees the
    // mark also sees the reason).
    void markDisconnecting(LossReason reason);
    // For a peer that broke the protocol: marks the connection lost and closes the socket, which
    // also ends a write in progress on the send thread.
    void breakConnection(LossReason reason);
    // Queues a received command; false (nothing queued) once the owner closed the connection or
    // the command does not fit in the queue's bounds, which breaks the connection.
    bool pushRecvCommand(std::unique_ptr<RecvCommand> command);
    // Waits up to the poll interval for a frame (watching the queue for kSendSpin first when spin is
    // set); the oldest one (still queued) or nullptr.
    std::shared_ptr<GameEvent> waitForSendEvent(const TCPSendThread& thread, bool spin);
    void removeSentEvent(const std::shared_ptr<GameEvent>& event);
    bool launchWorkers();

    std::unique_ptr<TCPClientSocket> m_pSocket;

    mutable std::mutex m_sendMutex;
    std::condition_variable m_sendWake;
    std::deque<std::shared_ptr<GameEvent>> m_sendQueue;
    std::atomic<size_t> m_sendCount{0}; // the queue's length, for a look without the lock

    mutable std::mutex m_recvMutex;
    std::deque<std::unique_ptr<RecvCommand>> m_recvQueue;
    std::atomic<size_t> m_recvCount{0}; // the queue's length, for a look without the lock
    size_t m_recvBytes = 0;              // body bytes in the queue, under the receive mutex
    bool m_recvFull = false;             // the queue overflowed once; under the receive mutex
    size_t m_maxRecvCommands = kMaxRecvQueueCommands;
    size_t m_maxRecvBytes = kMaxRecvQueueBytes;

    std::unique_ptr<TCPRecvThread> m_pRecvThread;
    std::unique_ptr<TCPSendThread> m_pSendThread;

    std::atomic<bool> m_disconnecting{true};
    std::atomic<bool> m_closedByOwner{false};
    std::atomic<LossReason> m_lossReason{LossReason::None};
    SocketException::ErrorCodes m_connectError = SocketException::errNone;
    std::chrono::milliseconds m_connectTimeout = SocketBase::kConnectTimeout;
    std::chrono::milliseconds m_peerCloseDelay = kPeerCloseDelay;
    int m_currentStatus = 0;
};
