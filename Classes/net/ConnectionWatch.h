// ConnectionWatch: tells the session when its connection has failed in a way that its 20 s
// keep-alive would notice late or never: an awaited reply (the gateway's answer to "access", the
// game server's login reply) that does not come within kReplyTimeLimit, a connection that ends
// before the awaited reply, and a connection that its peer broke (receive queue overflow, lost
// framing), at any time.
//
// The limit runs in real time (a steady clock), not game time: the wait is for a peer across the
// network, whose answer takes wall-clock time whatever the frame loop does. Game time can run far
// ahead of it (headless runs step frames as fast as they can, which would call a healthy server
// late) or behind it (a frame step is capped, so a stalled frame loop would stretch the player's
// wait). The clock can be replaced for tests.
//
// Nothing is ruled late or lost while received commands wait in the queue: the awaited reply may
// be among them (a gateway that answers and closes at once). Only an overflow is reported at once,
// since a full queue takes many frames to drain. A connection its owner closed is never reported:
// the owner already knows. Check reports a failure once: it forgets the awaited reply, and the
// session closes the connection in answer.
//
// Frame-loop only. Holds no connection; Check is given the current one each time.
#pragma once

#include <chrono>
#include <functional>

class CClientSocket;

class ConnectionWatch {
public:
    static constexpr std::chrono::seconds kReplyTimeLimit{10};
    // The login reply's message number (CMD_LOGIN_REPLY).
    static constexpr int kLoginReplyMsgid = 2;

    enum class Awaited { Nothing, GatewayReply, LoginReply };
    enum class Verdict {
        Healthy,
        NoReplyInTime,     // the awaited reply did not come within the limit
        ClosedBeforeReply, // the connection ended while a reply was awaited
        RecvQueueFull,     // the peer flooded the receive queue
        FramingLost,       // the peer sent a header that is not four digits
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The request for `reply` has just been sent: the limit starts now. Replaces any earlier wait.
    void Expect(Awaited reply);
    // A reply of this kind arrived; a reply of another kind changes nothing.
    void Answered(Awaited reply);
    Awaited getAwaited() const { return m_awaited; }

    // One look at the current connection (null: nothing to watch). A failure is reported once.
    Verdict Check(const CClientSocket* connection);
    static const char* Describe(Verdict verdict);

    // Replaces the steady clock (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    std::chrono::steady_clock::time_point now() const;
    Verdict verdictFor(const CClientSocket& connection) const;

    Awaited m_awaited = Awaited::Nothing;
    std::chrono::steady_clock::time_point m_deadline{};
    Clock m_clock;
};
