// TCPSendThread: the connection's send thread. It writes the oldest queued frame in full and only
// then removes it; a failed write marks the connection lost and leaves the frame queued. It sleeps
// on the connection's send condition while the queue is empty, 0.3 s at most per wait (right after a
// write it first watches the queue for a moment, without sleeping). Touched by
// its own thread only, apart from launch and stop.
#pragma once

#include "net/ThreadBase.h"

class CClientSocket;
class GameEvent;

class TCPSendThread : public ThreadBase {
public:
    // connection: not owned here; the caller gave this thread a reference, dropped in CleanUp.
    explicit TCPSendThread(CClientSocket* connection);

    int Execute() override;
    void CleanUp() override;

private:
    void ThreadWorkSendData();
    [[nodiscard]] bool SendDataBuffer(const GameEvent& event);

    CClientSocket* m_pConnection; // reference handed back to the frame loop in CleanUp
    bool m_justSent = false;
};
