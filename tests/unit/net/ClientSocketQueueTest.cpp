// The connection's queues without any thread: what sendCommand accepts and refuses.
#include "net/CClientSocket.h"

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drains the pool right after creation, so the returned RefPtr is the connection's only owner and
// the connection dies with it.
engine::RefPtr<CClientSocket> makeConnection()
{
    engine::RefPtr<CClientSocket> connection(CClientSocket::create());
    engine::AutoreleasePool::getInstance().drain();
    return connection;
}

TEST(CClientSocketQueue, NewConnectionIsDisconnectingWithEmptyQueues)
{
    const auto connection = makeConnection();
    EXPECT_TRUE(connection->IsDisconnecting());
    EXPECT_EQ(connection->getRecvCommand(), nullptr);
    EXPECT_EQ(connection->getSendQueueSize(), 0u);
    connection->removeRecvCommand(); // nothing to remove: no effect
    EXPECT_EQ(connection->getRecvQueueSize(), 0u);
}

TEST(CClientSocketQueue, BodiesUpTo9999BytesAreQueuedLongerOnesRefused)
{
    struct Case {
        int length;
        bool accepted;
    };
    // The limit is the largest number a four-digit length header can carry: 9999 passes and 10000
    // does not. A length of 0 is a valid empty body, while a negative one is refused.
    const Case cases[] = {{0, true}, {25, true}, {9999, true}, {10000, false}, {48960, false}, {-1, false}};
    for (const Case& c : cases) {
        // A fresh connection for each case keeps the expected queue size at 0 or 1.
        const auto connection = makeConnection();
        // A negative length cast to size_t would ask for a huge string, so the body stays empty
        // while the call below still gets the -1.
        const std::string body(static_cast<size_t>(c.length > 0 ? c.length : 0), 'b');
        EXPECT_EQ(connection->sendCommand(body.data(), c.length), c.accepted) << c.length;
        EXPECT_EQ(connection->getSendQueueSize(), c.accepted ? 1u : 0u) << c.length;
    }
}

TEST(CClientSocketQueue, DisconnectEmptiesTheSendQueue)
{
    const auto connection = makeConnection();
    ASSERT_TRUE(connection->sendCommand("{}", 2));
    ASSERT_TRUE(connection->sendCommand("access\n", 7));
    connection->Disconnect();
    EXPECT_EQ(connection->getSendQueueSize(), 0u);
    EXPECT_TRUE(connection->IsDisconnecting());
}

TEST(CClientSocketQueue, StatusIsAPlainProperty)
{
    const auto connection = makeConnection();
    EXPECT_EQ(connection->getcurrentStatus(), 0);
    connection->setcurrentStatus(3);
    EXPECT_EQ(connection->getcurrentStatus(), 3);
}

} // namespace
