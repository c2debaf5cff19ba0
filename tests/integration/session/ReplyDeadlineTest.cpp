// The session against peers that do not answer as they should: a gateway or game server that says
// nothing, says something else, breaks off, breaks the framing or floods the connection. Each ends
// in the reconnect dialog with the connection closed, after the reply's time limit or at once. The
// watch's clock is the test's own, so the ten seconds pass without waiting.
#include "SessionFixture.h"

#include "Common/DlgLayerBtnA.h"
#include "support/FrameQueueWait.h"

using namespace sessiontest;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class ReplyDeadlineTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        m_now = std::chrono::steady_clock::now();
        session()->getConnectionWatch().setClock([this] { return m_now; });
    }

    void later(milliseconds span) { m_now += span; }
    // One frame's work of the pump: the watch and one dispatch step.
    void pump() { session()->RecvNetMessage(); }

    // The session asks the gateway (the peer), which reads the request.
    void askGateway()
    {
        connect();
        session()->SendGatWayMessage();
        ASSERT_EQ(peer.read(11), "0007access\n");
    }
    // The session sends the login request to the game server (the peer), which reads it.
    void sendLogin()
    {
        connect();
        session()->LogonReq();
        ASSERT_NE(peer.readFrame(), "");
    }
    bool waitLost()
    {
        return testsupport::waitFor([this] { return session()->IsDisconnecting(); });
    }
    bool peerSeesTheEnd()
    {
        bool ended = false;
        peer.readToEnd(ended);
        return ended;
    }
    bool reconnectDialogShown()
    {
        auto* dialog = dynamic_cast<DlgLayerBtnA*>(game()->getChildByTag(CLNetWorkManager::kDialogTag));
        return dialog && dialog->pMessageLabel->getString() ==
                             CLChangeString::sharedChangeString()->GetChangeString("noconnectReq");
    }
    void dismissDialog() { game()->removeChildByTag(CLNetWorkManager::kDialogTag, true); }

    std::chrono::steady_clock::time_point m_now;
};

} // namespace

TEST_F(ReplyDeadlineTest, AGatewayThatSaysNothingUsefulHasTenSeconds)
{
    struct Case {
        const char* gateway;
        std::string sends;
    };
    const Case cases[] = {
        {"never answers", ""},
        {"answers with text that is not JSON", testsupport::frame("HTTP/1.1 400 Bad Request\r\n")},
        {"answers without an address", testsupport::frame("{\"result\":0}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway);
        askGateway();
        if (!c.sends.empty()) {
            ASSERT_TRUE(peer.write(c.sends));
            ASSERT_TRUE(waitQueued(1));
            pump();
        }
        later(milliseconds(9900));
        pump();
        EXPECT_FALSE(session()->IsDisconnecting());
        EXPECT_EQ(dialogCount(), 0);

        later(milliseconds(100));
        pump();
        EXPECT_TRUE(reconnectDialogShown());
        EXPECT_EQ(dialogCount(), 1);
        EXPECT_TRUE(session()->IsDisconnecting());
        EXPECT_TRUE(peerSeesTheEnd());
        dismissDialog();
    }
}

TEST_F(ReplyDeadlineTest, AGatewayThatBreaksOffBringsTheDialogAtOnce)
{
    struct Case {
        const char* gateway;
        std::string sends; // then closes when empty
    };
    const Case cases[] = {
        {"closes without answering", ""},
        {"answers with a header that is not four digits", "HTTP/1.1 200 OK\r\n\r\n{\"url\":\"127.0.0.1\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway);
        askGateway();
        if (c.sends.empty())
            peer.closeClient();
        else
            ASSERT_TRUE(peer.write(c.sends));
        ASSERT_TRUE(waitLost());
        pump();
        EXPECT_TRUE(reconnectDialogShown());
        EXPECT_FALSE(session()->getbGatewayAnswered());
        if (!c.sends.empty()) {
            EXPECT_TRUE(peerSeesTheEnd());
        }
        dismissDialog();
    }
}

TEST_F(ReplyDeadlineTest, AGatewayThatAnswersAndClosesAtOnceIsNotTakenForLost)
{
    askGateway();
    ASSERT_TRUE(peer.writeFrame("{\"port\":4000,\"url\":\"127.0.0.1\"}"));
    peer.closeClient();
    ASSERT_TRUE(waitLost());
    pump(); // the answer, which was queued before the close
    EXPECT_TRUE(session()->getbGatewayAnswered());
    later(seconds(60));
    pump();
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(ReplyDeadlineTest, AGameServerThatNeverAnswersTheLoginHasTenSecondsEachTime)
{
    session()->setbGatewayAnswered(true);
    sendLogin();
    later(milliseconds(9900));
    pump();
    EXPECT_EQ(dialogCount(), 0);
    later(milliseconds(100));
    pump();
    ASSERT_TRUE(reconnectDialogShown());
    EXPECT_TRUE(peerSeesTheEnd());

    // The dialog's button logs in again, with a new limit; this time the reply comes.
    session()->reconnectOk(nullptr);
    ASSERT_TRUE(peer.accept());
    ASSERT_NE(peer.readFrame(), "");
    EXPECT_EQ(dialogCount(), 0);
    later(milliseconds(9900));
    pump();
    EXPECT_FALSE(session()->IsDisconnecting());
    deliver("{\"msgid\":2}");
    later(seconds(60));
    pump();
    EXPECT_FALSE(session()->IsDisconnecting());
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(ReplyDeadlineTest, OnlyALoginReplyEndsTheWaitForIt)
{
    struct Case {
        const char* reply;
        bool endsTheWait;
    };
    // A refusal is an answer too: its own dialog tells the player.
    const Case cases[] = {{"{\"msgid\":2}", true}, {"{\"msgid\":2,\"result\":9}", true}, {"{\"msgid\":4}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        session()->setbGatewayAnswered(true);
        sendLogin();
        deliver(c.reply);
        later(seconds(10));
        pump();
        EXPECT_EQ(session()->IsDisconnecting(), !c.endsTheWait);
        EXPECT_EQ(reconnectDialogShown(), !c.endsTheWait);
        dismissDialog();
    }
}

TEST_F(ReplyDeadlineTest, AFloodAfterLoginClosesTheConnectionAtTheNextFrame)
{
    connect();
    std::string flood;
    for (size_t i = 0; i <= CClientSocket::kMaxRecvQueueCommands; ++i)
        flood += testsupport::frame("{}");
    ASSERT_TRUE(peer.write(flood));
    ASSERT_TRUE(waitLost());
    // No keep-alive tick is needed; what was queued goes with the connection.
    pump();
    EXPECT_TRUE(reconnectDialogShown());
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(peerSeesTheEnd());
}

TEST_F(ReplyDeadlineTest, LostFramingAfterLoginIsShownOnceTheFramesBeforeItAreDispatched)
{
    connect();
    ASSERT_TRUE(peer.write(testsupport::frame("{\"msgid\":4}") + "oops"));
    ASSERT_TRUE(waitLost());
    ASSERT_EQ(queued(), 1u);
    pump();
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(dialogCount(), 0);
    pump();
    EXPECT_TRUE(reconnectDialogShown());
    EXPECT_TRUE(peerSeesTheEnd());
    // Shown once: later frames leave it as it is.
    pump();
    EXPECT_EQ(dialogCount(), 1);
}
