// ConnectionList — the framed client connections a test opens, held here so that they stay alive
// while the test runs. closeAll() (the test's tear-down) tells each to disconnect and waits until
// this list holds the last reference, so every connection's threads are done and it is freed before
// the next test. Main (test) thread only.
#pragma once

#include "support/FrameQueueWait.h"

#include "net/CClientSocket.h"

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace testsupport {

class ConnectionList {
public:
    explicit ConnectionList(std::chrono::milliseconds closeLimit = std::chrono::milliseconds(5000))
        : m_closeLimit(closeLimit)
    {
    }

    // A fresh, unconnected connection, held by the list.
    CClientSocket* make()
    {
        m_connections.emplace_back(CClientSocket::create());
        engine::AutoreleasePool::getInstance().drain();
        return m_connections.back().get();
    }

    // Disconnects every connection and lets it go once its threads are done (a failed check when
    // one does not finish within the limit).
    void closeAll()
    {
        for (auto& connection : m_connections)
            connection->Disconnect();
        for (auto& connection : m_connections)
            EXPECT_TRUE(waitFor([&] { return connection->getReferenceCount() == 1; }, m_closeLimit));
        m_connections.clear();
    }

private:
    std::chrono::milliseconds m_closeLimit;
    std::vector<engine::RefPtr<CClientSocket>> m_connections;
};

} // namespace testsupport
