/*
 * Runs the receiving side of a connection. Execute repeats ThreadWorkRecvData, which makes one
 * read and feeds the bytes to the splitter, and complete commands go on to the connection's queue.
 * A failed read or a closed peer only marks the connection; that mark ends the loop on its next
 * test.
 */
#include "net/TCPRecvThread.h"

#include "net/CClientSocket.h"
#include "net/TCPClientSocket.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <thread>

TCPRecvThread::TCPRecvThread(CClientSocket* connection)
    : m_pConnection(connection), m_buffer(kReadBufferSize)
{
}

int TCPRecvThread::Execute()
{
    while (m_pConnection && !m_pConnection->IsDisconnecting() && IsRunning())
        ThreadWorkRecvData();
    return 0;
}

void TCPRecvThread::ThreadWorkRecvData()
{
    CClientSocket& connection = *m_pConnection;
    const ssize_t got = connection.m_pSocket->RecvData(m_buffer.data(), m_buffer.size());
    if (got < 0) {
        if (!connection.IsClosedByOwner())
            engine::logWarning("recv thread: receive error, connection lost");
        connection.markDisconnecting(CClientSocket::LossReason::ReceiveFailed);
        return;
    }
    if (got == 0) {
        if (!connection.IsClosedByOwner()) {
            engine::logWarning("recv thread: the peer closed the connection%s",
                               m_splitter.IsMidFrame() ? " in the middle of a frame" : "");
            std::this_thread::sleep_for(connection.getPeerCloseDelay());
        }
        connection.markDisconnecting(CClientSocket::LossReason::PeerClosed);
        return;
    }
    // Once a command does not fit, the rest of this read is split and dropped; the loop then ends.
    m_splitter.Feed(m_buffer.data(), static_cast<size_t>(got), [&](std::unique_ptr<RecvCommand> command) {
        connection.pushRecvCommand(std::move(command));
    });
    // Skipped when the connection is already disconnecting, for example after a command that did
    // not fit, so a second reason is not added.
    if (m_splitter.IsFramingLost() && !connection.IsDisconnecting()) {
        engine::logError("recv thread: the peer's stream lost its framing; the connection is closed");
        connection.breakConnection(CClientSocket::LossReason::FramingLost);
    }
}

void TCPRecvThread::CleanUp()
{
    CClientSocket* connection = m_pConnection;
    // Cleared before the release is posted, so this thread keeps no pointer to a connection whose
    // reference it has given up.
    m_pConnection = nullptr;
    if (connection)
        engine::MainThreadQueue::getInstance().post([connection] { connection->release(); });
}
