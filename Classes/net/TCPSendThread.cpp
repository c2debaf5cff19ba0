/*
 * Runs the sending side of a connection. Each pass of Execute waits for one queued event, writes
 * all its bytes through SendDataBuffer and then takes it off the queue. m_justSent carries the
 * outcome of one pass into the next wait. A failed write marks the connection, which ends the
 * loop.
 */
#include "net/TCPSendThread.h"

#include "net/CClientSocket.h"
#include "net/TCPClientSocket.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "protocol/SecretFields.h"

#include <string>

namespace {

// The sent text for the debug log, with the values of the secret members (the one list the session
// uses too) replaced by "***".
std::string textForLog(const char* body, size_t length)
{
    std::string text(body, length);
    for (const char* field : protocol::kSecretFields) {
        const std::string pattern = std::string("\"") + field + "\":\"";
        for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
            const size_t start = at + pattern.size();
            // Finds the closing quote, stepping over a backslash and the character after it. With
            // a field named pw, the text {"pw":"a\"b"} gives start 7 and end 11, so four
            // characters are replaced and both outer quotes stay. A backslash at the very end can
            // push end one past the text, hence the min below.
            size_t end = start;
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            text.replace(start, std::min(end, text.size()) - start, "***");
            at = start;
        }
    }
    return text;
}

} // namespace

TCPSendThread::TCPSendThread(CClientSocket* connection) : m_pConnection(connection) {}

int TCPSendThread::Execute()
{
    while (m_pConnection && !m_pConnection->IsDisconnecting() && IsRunning())
        ThreadWorkSendData();
    return 0;
}

void TCPSendThread::ThreadWorkSendData()
{
    CClientSocket& connection = *m_pConnection;
    const std::shared_ptr<GameEvent> event = connection.waitForSendEvent(*this, m_justSent);
    m_justSent = false;
    // No event means the wait ended without work; returning lets Execute test its stop conditions
    // again.
    if (!event)
        return;
    if (!SendDataBuffer(*event)) {
        // Not when the owner or the receive thread closed the socket: they have said why.
        if (!connection.IsDisconnecting())
            engine::logWarning("send thread: send failed, connection lost");
        connection.markDisconnecting(CClientSocket::LossReason::SendFailed);
        return;
    }
    if (engine::Log::getLevel() <= engine::LogLevel::Debug) {
        // The first 4 bytes are left out of the log. The size is unsigned, so an event must hold
        // at least 4 bytes.
        const size_t body = event->getSize() - 4;
        engine::logDebug("send thread: sent %zu bytes: %s", body,
                         textForLog(event->getData() + 4, body).c_str());
    }
    connection.removeSentEvent(event);
    m_justSent = true;
}

bool TCPSendThread::SendDataBuffer(const GameEvent& event)
{
    TCPClientSocket& socket = *m_pConnection->m_pSocket;
    const char* data = event.getData();
    size_t left = event.getSize();
    while (left > 0) {
        if (m_pConnection->IsClosedByOwner())
            return false;
        // One call may take only part of the frame: of 1000 bytes it may accept 600, and the next
        // pass sends the other 400.
        const ssize_t sent = socket.SendData(data, left);
        if (sent < 0)
            return false;
        data += sent;
        left -= static_cast<size_t>(sent);
    }
    return true;
}

void TCPSendThread::CleanUp()
{
    CClientSocket* connection = m_pConnection;
    m_pConnection = nullptr;
    if (connection)
        engine::MainThreadQueue::getInstance().post([connection] { connection->release(); });
}
