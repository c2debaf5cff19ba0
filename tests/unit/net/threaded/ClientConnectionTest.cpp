// The framed connection against a loopback peer of the test's own.
#include "LoopbackPeer.h"

#include "support/ConnectionList.h"

#include "net/CClientSocket.h"
#include "net/IPAddress.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <string>
#include <vector>

namespace {

using nettest::frame;
using nettest::waitFor;

// Runs a real CClientSocket, with its own threads, against a peer in the test process. Connections
// come from one list that TearDown closes, which also happens when an ASSERT leaves a test early.
// Results appear on other threads, so the tests wait for a state with waitFor and do not expect it
// at once.
class ClientConnection : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Every connection a test made ends its threads and is freed before the next test.
        m_connections.closeAll();
        // The resolver is static, so one installed by a test would otherwise still answer lookups
        // in later tests.
        IPAddress::SetResolver(nullptr);
    }

    CClientSocket* make() { return m_connections.make(); }

    // A connection to the peer, with the peer's side accepted.
    CClientSocket* connected(nettest::LoopbackPeer& peer)
    {
        CClientSocket* connection = make();
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(connection->Connect("127.0.0.1", peer.port()));
        EXPECT_TRUE(peer.accept());
        return connection;
    }

    // Collects the bodies of received commands until there are at least count of them. It takes
    // everything that is queued, so surplus commands show up in the result, and if the wait gives
    // up the caller compares whatever did arrive.
    static std::vector<std::string> takeAll(CClientSocket* connection, size_t count)
    {
        std::vector<std::string> bodies;
        waitFor([&] {
            while (RecvCommand* command = connection->getRecvCommand()) {
                // getRecvCommand leaves the command at the head of the queue, so the body is
                // copied first and the command removed afterwards. The size is passed along
                // because a body may be empty or hold zero bytes.
                bodies.emplace_back(command->getData(), command->getSize());
                connection->removeRecvCommand();
            }
            return bodies.size() >= count;
        });
        return bodies;
    }

    testsupport::ConnectionList m_connections;
};

TEST_F(ClientConnection, RefusedConnectFailsWithCode14)
{
    CClientSocket* connection = make();
    EXPECT_FALSE(connection->Connect("127.0.0.1", testsupport::closedLoopbackPort()));
    EXPECT_EQ(connection->getLastErrorCode(), SocketException::errConnectionRefused);
    // A failed connect leaves the object in the same state as a lost connection, so an owner can
    // check one flag for both.
    EXPECT_TRUE(connection->IsDisconnecting());
}

TEST_F(ClientConnection, ConnectTimesOutWithTheInjectedLimit)
{
    nettest::LoopbackPeer full(0);
    CClientSocket* filler = make();
    // Takes the only place in the backlog, as the peer never accepts it. The handshake of the next
    // connection then stays unanswered, and only the time limit ends it.
    ASSERT_TRUE(filler->Connect("127.0.0.1", full.port()));
    CClientSocket* late = make();
    // Has to be set before Connect, which is the call that waits.
    late->setConnectTimeout(std::chrono::milliseconds(200));
    EXPECT_FALSE(late->Connect("127.0.0.1", full.port()));
    EXPECT_EQ(late->getLastErrorCode(), SocketException::errConnectionTimedOut);
    EXPECT_TRUE(late->IsDisconnecting());
}

TEST_F(ClientConnection, UnresolvedHostFailsInsteadOfGoingToLoopback)
{
    // The peer listens on 127.0.0.1, where an unresolved name used to end up.
    nettest::LoopbackPeer peer;
    // Answers every lookup with "no such name", so the test does not depend on a real name server.
    IPAddress::SetResolver([](const std::string&, int, IPAddress::LookupResult&) { return EAI_NONAME; });
    const char* names[] = {"gateway.invalid", "bad name"};
    for (const char* name : names) {
        CClientSocket* connection = make();
        EXPECT_FALSE(connection->Connect(name, peer.port())) << name;
        EXPECT_EQ(connection->getLastErrorCode(), SocketException::errBadHostName) << name;
        EXPECT_TRUE(connection->IsDisconnecting());
    }
    // A failed result alone would not show where the attempt went; a connection made to the peer
    // would be waiting here.
    EXPECT_FALSE(peer.hasPendingConnection());
}

TEST_F(ClientConnection, OutOfRangePortIsRefused)
{
    // Valid ports are 1 to 65535. Cut down to 16 bits, 65536 would become 0 and -1 would become
    // 65535, so the check has to be made on the full int.
    for (const int port : {0, -1, 65536}) {
        CClientSocket* connection = make();
        EXPECT_FALSE(connection->Connect("127.0.0.1", port)) << port;
        EXPECT_EQ(connection->getLastErrorCode(), SocketException::errInvalidArgument);
    }
}

TEST_F(ClientConnection, SecondConnectOnTheSameObjectIsRefused)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    EXPECT_FALSE(connection->Connect("127.0.0.1", peer.port()));
    // Only the second call fails; the connection already running is not disturbed.
    EXPECT_FALSE(connection->IsDisconnecting());
}

TEST_F(ClientConnection, SendsA25ByteBodyAfterItsHeader)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    EXPECT_FALSE(connection->IsDisconnecting());
    const std::string body = "{\"msgid\":1,\"os\":\"Linux\"}\n";
    // Guards the literal, because the header and the read length below are written out by hand for
    // 25 bytes.
    ASSERT_EQ(body.size(), 25u);
    ASSERT_TRUE(connection->sendCommand(body.data(), static_cast<int>(body.size())));
    // A frame is the body length as four decimal digits, padded with zeros, followed by the body:
    // 4 + 25 = 29 bytes.
    EXPECT_EQ(peer.read(29), "0025" + body);
    // The peer can have the bytes before the sending side has taken the frame off its queue, hence
    // the wait.
    EXPECT_TRUE(waitFor([&] { return connection->getSendQueueSize() == 0; }));
}

TEST_F(ClientConnection, WritesExactlyTheGivenBytesEvenWithZeros)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // The explicit length keeps the zero byte; built from the literal alone the string would end
    // after "a".
    const std::string body("a\0b", 3);
    ASSERT_TRUE(connection->sendCommand(body.data(), 3));
    ASSERT_TRUE(connection->sendCommand("{}", 2));
    // Two frames, (4 + 3) + (4 + 2) = 13 bytes. The second would be out of place if the first had
    // been cut at its zero byte.
    EXPECT_EQ(peer.read(13), "0003" + body + "0002{}");
}

TEST_F(ClientConnection, Body9999IsSentAnd10000IsNot)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // 9999 is the largest length four digits can express; 10000 would need a fifth and shift every
    // byte after it.
    const std::string largest(9999, 'x');
    const std::string tooLarge(10000, 'y');
    ASSERT_TRUE(connection->sendCommand(largest.data(), 9999));
    EXPECT_FALSE(connection->sendCommand(tooLarge.data(), 10000));
    ASSERT_TRUE(connection->sendCommand("end", 3));
    // The refused body left no trace between the two frames.
    EXPECT_EQ(peer.read(4 + 9999 + 7), "9999" + largest + "0003end");
}

TEST_F(ClientConnection, FramesArriveAsCommandsInOrder)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // Two frames in one segment, an empty one, and one more.
    ASSERT_TRUE(peer.write(frame("{\"a\":1}\n") + frame("{\"b\":2}\n") + "0000" + frame("z")));
    // The header 0000 gives a command with an empty body, which is delivered in its place and not
    // skipped.
    EXPECT_EQ(takeAll(connection, 4), (std::vector<std::string>{"{\"a\":1}\n", "{\"b\":2}\n", "", "z"}));
    EXPECT_EQ(connection->getLossReason(), CClientSocket::LossReason::None);
}

TEST_F(ClientConnection, AHeaderThatIsNotFourDigitsClosesTheConnection)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // Once a header cannot be read, nothing tells where the next frame starts. The valid frame
    // behind the bad header must therefore not be delivered either.
    ASSERT_TRUE(peer.write(frame("{\"a\":1}\n") + "x1y2" + frame("z")));
    ASSERT_TRUE(waitFor([&] { return connection->IsDisconnecting(); }));
    EXPECT_EQ(connection->getLossReason(), CClientSocket::LossReason::FramingLost);
    // What came before stays for the owner; the peer sees the connection end.
    EXPECT_EQ(takeAll(connection, 1), std::vector<std::string>{"{\"a\":1}\n"});
    bool ended = false;
    peer.readToEnd(ended);
    EXPECT_TRUE(ended);
    // takeAll emptied the queue, so a command found here would have come from behind the bad
    // header.
    EXPECT_EQ(connection->getRecvQueueSize(), 0u);
    // The one reference left is the fixture's; the threads have given back theirs.
    EXPECT_TRUE(waitFor([&] { return connection->getReferenceCount() == 1; }));
}

TEST_F(ClientConnection, AReceiveQueueFilledToItsBoundStaysOneMoreCommandClosesIt)
{
    // Each bound on its own: many small frames, and fewer of the largest size.
    struct Case {
        const char* bound;
        std::string body;
        size_t fit; // commands that fill the queue to its bound
    };
    // The second count is a whole-number division, so the queue may stop a little short of the
    // byte bound, but one more body of the largest size would exceed it.
    const Case cases[] = {
        {"commands", "{}", CClientSocket::kMaxRecvQueueCommands},
        {"bytes", std::string(CClientSocket::kMaxBodySize, 'b'),
         CClientSocket::kMaxRecvQueueBytes / CClientSocket::kMaxBodySize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        nettest::LoopbackPeer peer;
        CClientSocket* connection = connected(peer);
        std::string flood;
        for (size_t i = 0; i < c.fit; ++i)
            flood += frame(c.body);
        ASSERT_TRUE(peer.write(flood));
        // Waits for the exact count, so the queue is known to be full before the next step depends
        // on it.
        ASSERT_TRUE(waitFor([&] { return connection->getRecvQueueSize() == c.fit; }));
        EXPECT_FALSE(connection->IsDisconnecting());

        // A command taken makes room for one more, and no more than one.
        connection->removeRecvCommand();
        ASSERT_TRUE(peer.write(frame(c.body)));
        ASSERT_TRUE(waitFor([&] { return connection->getRecvQueueSize() == c.fit; }));
        EXPECT_FALSE(connection->IsDisconnecting());

        // The queue is full again, so the first of these frames already closes the connection and
        // neither is queued. That is why the count still equals fit below.
        ASSERT_TRUE(peer.write(frame(c.body) + frame(c.body)));
        ASSERT_TRUE(waitFor([&] { return connection->IsDisconnecting(); }));
        EXPECT_EQ(connection->getLossReason(), CClientSocket::LossReason::RecvQueueFull);
        EXPECT_EQ(connection->getRecvQueueSize(), c.fit);
        bool ended = false;
        peer.readToEnd(ended);
        EXPECT_TRUE(ended) << "the flooding peer still has an open connection";
    }
}

TEST_F(ClientConnection, AFloodingPeerIsCutOffWithTheQueueBounded)
{
    // A peer that writes far more than the queue holds, as fast as it can, while nothing is taken.
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // One write of 64 largest frames, built once so the loop below spends its time on sending.
    const std::string burst = [] {
        std::string frames;
        for (int i = 0; i < 64; ++i)
            frames += frame(std::string(CClientSocket::kMaxBodySize, 'f'));
        return frames;
    }();
    // A write to a connection the client has closed fails in the end, and that is what stops the
    // loop.
    bool written = true;
    for (int i = 0; i < 200 && written; ++i) // up to 128 MB; the client closes long before
        written = peer.write(burst);
    EXPECT_FALSE(written) << "the client never closed the flooded connection";
    EXPECT_TRUE(connection->IsDisconnecting());
    EXPECT_EQ(connection->getLossReason(), CClientSocket::LossReason::RecvQueueFull);
    EXPECT_LE(connection->getRecvQueueSize(), CClientSocket::kMaxRecvQueueCommands);
    // A connection closed for a full queue keeps what it had queued, so the sizes can still be
    // added up and held against the byte bound.
    size_t bytes = 0;
    while (RecvCommand* command = connection->getRecvCommand()) {
        bytes += command->getSize();
        connection->removeRecvCommand();
    }
    EXPECT_LE(bytes, CClientSocket::kMaxRecvQueueBytes);
}

TEST_F(ClientConnection, FrameSplitAtEveryOffsetBecomesOneCommand)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    const std::string body = "{\"msgid\":2,\"result\":0}\n";
    const std::string whole = frame(body);
    // Both pieces are never empty: cut runs from 1 to one less than the whole. Cuts 1 to 3 split
    // the four header digits, 4 separates header and body, and the rest split the body. All rounds
    // use one connection, so anything left over from one cut would spoil the next.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        ASSERT_TRUE(peer.write(whole.substr(0, cut)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // let the first piece go alone
        ASSERT_TRUE(peer.write(whole.substr(cut)));
        EXPECT_EQ(takeAll(connection, 1), std::vector<std::string>{body}) << "cut at " << cut;
    }
}

TEST_F(ClientConnection, PeerCloseMarksTheConnectionLostAndKeepsQueuedCommands)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    ASSERT_TRUE(peer.write(frame("last")));
    // The command has to be queued before the peer closes, so the test is about keeping it and not
    // about a race to read it.
    ASSERT_TRUE(waitFor([&] { return connection->getRecvQueueSize() == 1; }));
    peer.closeClient();
    EXPECT_TRUE(waitFor([&] { return connection->IsDisconnecting(); }));
    EXPECT_EQ(connection->getLossReason(), CClientSocket::LossReason::PeerClosed);
    // Stops the test on null, as the next line uses the pointer. Asking twice gives the same
    // command because nothing removed it.
    ASSERT_NE(connection->getRecvCommand(), nullptr);
    EXPECT_STREQ(connection->getRecvCommand()->getData(), "last");
    // Both threads have ended and handed their references back.
    EXPECT_TRUE(waitFor([&] { return connection->getReferenceCount() == 1; }));
}

TEST_F(ClientConnection, AfterDisconnectQueuesAreEmptyAndNothingMoreIsWritten)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    ASSERT_TRUE(peer.write(frame("one") + frame("two")));
    ASSERT_TRUE(waitFor([&] { return connection->getRecvQueueSize() == 2; }));
    ASSERT_TRUE(connection->sendCommand("early", 5));

    // Closing from our side drops both queues, unlike a close by the peer, which leaves received
    // commands to be taken.
    connection->Disconnect();
    EXPECT_EQ(connection->getSendQueueSize(), 0u);
    EXPECT_EQ(connection->getRecvQueueSize(), 0u);
    EXPECT_EQ(connection->getRecvCommand(), nullptr);
    EXPECT_TRUE(connection->IsDisconnecting());

    // The result is true even though nothing is sent any more, so a true from sendCommand does not
    // mean the bytes went out.
    EXPECT_TRUE(connection->sendCommand("late", 4));
    bool ended = false;
    const std::string written = peer.readToEnd(ended);
    EXPECT_TRUE(ended);
    // The first frame may have been written before Disconnect or dropped by it, depending on the
    // threads. Either is accepted, but not half a frame and not the late one.
    EXPECT_TRUE(written.empty() || written == "0005early") << written;
    // Frames arriving after the close are not queued either.
    EXPECT_TRUE(waitFor([&] { return connection->getReferenceCount() == 1; }));
    EXPECT_EQ(connection->getRecvQueueSize(), 0u);
}

TEST_F(ClientConnection, ReplacingAConnectionClosesThePreviousOne)
{
    nettest::LoopbackPeer first;
    nettest::LoopbackPeer second;
    engine::RefPtr<CClientSocket> current(connected(first));
    // Keeps the old object alive after current moves on, so its reference count can still be read.
    engine::RefPtr<CClientSocket> previous = current;

    // What the session does on every connect: close the old connection, then hold the new one.
    current->Disconnect();
    current = connected(second);

    bool ended = false;
    first.readToEnd(ended);
    EXPECT_TRUE(ended) << "the first server still has an open login";
    EXPECT_TRUE(waitFor([&] { return previous->getReferenceCount() == 2; })) // ours and the fixture's
        << "the old connection's threads still run";
    // Closing the first connection must not touch the second.
    EXPECT_FALSE(current->IsDisconnecting());
}

TEST_F(ClientConnection, SentTextIsLoggedWithoutSecrets)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // The log level is shared by the whole process, so it is remembered here and put back after
    // the capture.
    const engine::LogLevel level = engine::Log::getLevel();
    engine::Log::setLevel(engine::LogLevel::Debug);
    engine::Log::startCapture();
    // The session value contains an escaped quote, which belongs to the value and does not end it.
    const std::string body = "{\"agentsession\":\"tok\\\"en\",\"msgid\":1,\"password\":\"hunter2\",\"userid\":\"u1\"}\n";
    ASSERT_TRUE(connection->sendCommand(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(peer.read(4 + body.size()).substr(4), body); // the wire keeps them, of course
    ASSERT_TRUE(waitFor([&] { return connection->getSendQueueSize() == 0; }));
    const std::string log = engine::Log::stopCapture();
    engine::Log::setLevel(level);
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(log.find("tok"), std::string::npos) << log;
    // Only the value is masked; the field name stays, and harmless fields such as userid stay
    // readable.
    EXPECT_NE(log.find("\"password\":\"***\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"userid\":\"u1\""), std::string::npos) << log;
}

TEST_F(ClientConnection, ReleaseOnALiveConnectionStopsItsThreads)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // Release closes the connection but does not free the object: the fixture still holds its
    // reference, so the calls below are valid.
    connection->Release();
    EXPECT_TRUE(connection->IsDisconnecting());
    bool ended = false;
    peer.readToEnd(ended);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(waitFor([&] { return connection->getReferenceCount() == 1; }));
    // Nothing is left to write with: later calls are harmless.
    EXPECT_TRUE(connection->sendCommand("{}", 2));
    connection->Disconnect();
    connection->Release();
}

TEST_F(ClientConnection, SendWakesWhenAFrameIsQueued)
{
    nettest::LoopbackPeer peer;
    CClientSocket* connection = connected(peer);
    // Several requests in a row all go out; the bound of one poll interval holds without timing
    // here (the benchmark measures the delay).
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(connection->sendCommand("{}", 2));
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += "0002{}";
    // Twenty frames of 6 bytes, 120 in all, with none lost or merged when requests are queued
    // faster than they are written.
    EXPECT_EQ(peer.read(expected.size()), expected);
}

} // namespace
