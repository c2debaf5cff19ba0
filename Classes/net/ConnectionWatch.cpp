/*
 * Judges a connection by its loss reason, its receive queue and the deadline of at most one
 * awaited reply. Expect starts the wait, Answered ends it when the kind matches, and Check gives
 * the verdict, ending the wait on a failure.
 */
#include "net/ConnectionWatch.h"

#include "net/CClientSocket.h"

void ConnectionWatch::Expect(Awaited reply)
{
    m_awaited = reply;
    m_deadline = now() + kReplyTimeLimit;
}

void ConnectionWatch::Answered(Awaited reply)
{
    if (m_awaited == reply)
        m_awaited = Awaited::Nothing;
}

ConnectionWatch::Verdict ConnectionWatch::Check(const CClientSocket* connection)
{
    if (!connection || connection->IsClosedByOwner())
        return Verdict::Healthy;
    const Verdict verdict = verdictFor(*connection);
    // Without this, a passed deadline would be reported again at the next Check.
    if (verdict != Verdict::Healthy)
        m_awaited = Awaited::Nothing;
    return verdict;
}

ConnectionWatch::Verdict ConnectionWatch::verdictFor(const CClientSocket& connection) const
{
    using LossReason = CClientSocket::LossReason;
    // The order of the tests matters: a peer that sends its reply and then a broken header stays
    // Healthy until the queue is empty, and only then counts as FramingLost.
    const LossReason loss = connection.getLossReason();
    if (loss == LossReason::RecvQueueFull)
        return Verdict::RecvQueueFull;
    // What did arrive is dispatched first; the awaited reply may be in it.
    if (connection.hasRecvCommand())
        return Verdict::Healthy;
    if (loss == LossReason::FramingLost)
        return Verdict::FramingLost;
    if (m_awaited == Awaited::Nothing)
        return Verdict::Healthy;
    if (connection.IsDisconnecting())
        return Verdict::ClosedBeforeReply;
    // The limit itself is already late: a wait begun at 100 s fails from 110 s on.
    if (now() >= m_deadline)
        return Verdict::NoReplyInTime;
    return Verdict::Healthy;
}

const char* ConnectionWatch::Describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Healthy: return "the connection is fine";
    case Verdict::NoReplyInTime: return "the server did not answer in time";
    case Verdict::ClosedBeforeReply: return "the connection ended before the server answered";
    case Verdict::RecvQueueFull: return "the server sent more than the client can queue";
    case Verdict::FramingLost: return "the server's frames lost their framing";
    }
    return "unknown";
}

std::chrono::steady_clock::time_point ConnectionWatch::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}
