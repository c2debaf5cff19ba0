// TCPRecvThread: the connection's receive thread. It blocks in the socket read, splits what arrives
// into frames and queues each body on the connection. It ends when the connection is marked lost,
// when it is stopped, or when a read fails or the peer closes (then, unless the owner closed the
// socket itself, it waits 0.3 s before marking the connection lost). A peer that overflows the
// receive queue or breaks the framing gets its connection closed at once. Touched by its own
// thread only, apart from launch and stop.
#pragma once

#include "net/FrameSplitter.h"
#include "net/ThreadBase.h"

#include <vector>

class CClientSocket;

class TCPRecvThread : public ThreadBase {
public:
    static constexpr size_t kReadBufferSize = 65536;

    // connection: not owned here; the caller gave this thread a reference, dropped in CleanUp.
    explicit TCPRecvThread(CClientSocket* connection);

    int Execute() override;
    void CleanUp() override;

private:
    void ThreadWorkRecvData();

    CClientSocket* m_pConnection; // reference handed back to the frame loop in CleanUp
    FrameSplitter m_splitter;
    std::vector<char> m_buffer;
};
