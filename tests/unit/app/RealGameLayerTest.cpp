// The persistent game layer's heartbeat: the per-frame network pump, the 20 s keep-alive and the
// advance-image tick.
#include "AppFixture.h"

#include "app/CLNetWorkManager.h"
#include "Common/CLChangeString.h"
#include "support/LoopbackPeer.h"

#include <chrono>
#include <thread>

using namespace apptest;

// These tests run the shared session over a real local connection, so time passes in two ways:
// step and advance drive the game's timers, while the wait helpers give the socket real time to
// work.
class RealGameLayerTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CLChangeString::sharedChangeString()->loadDefault();
    }
    void TearDown() override
    {
        // The session is a singleton, so its connection would otherwise carry over into the next
        // test. The peer, a member, is still alive at this point.
        session()->resetForTests();
        AppTest::TearDown();
    }

    CLNetWorkManager* session() { return CLNetWorkManager::shardNetWorkManager(); }
    // No socket counts as an empty queue, so this can be called before connecting.
    size_t queued() const
    {
        CClientSocket* socket = CLNetWorkManager::shardNetWorkManager()->getpClientSocket();
        return socket ? socket->getRecvQueueSize() : 0;
    }
    // Polls in real time because data arrives independently of the stepped frames. It gives up
    // after 5 s and returns false, so a lost message fails the test instead of hanging it.
    bool waitQueued(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (queued() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return queued() >= count;
    }
    bool waitGone()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!session()->IsDisconnecting() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return session()->IsDisconnecting();
    }
    // Counts by tag, so a test can tell one reconnect dialog from several stacked ones.
    int dialogs(CLRealGameLayer* game) const
    {
        int n = 0;
        for (engine::Node* child : game->getChildren())
            n += child->getTag() == CLNetWorkManager::kDialogTag ? 1 : 0;
        return n;
    }

    testsupport::LoopbackPeer peer;
};

// Five messages stay queued through five frames because nothing pumps before StartLoadingNetWork.
// After it, three frames take one message each and leave 5 - 3 = 2.
TEST_F(RealGameLayerTest, ThePumpDispatchesOneMessagePerFrameFromTheGatewayContactOn)
{
    CLRealGameLayer* game = addGameLayer();
    step(0);
    ASSERT_TRUE(session()->Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.accept());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(peer.writeFrame(R"({"msgid":4,"result":0})"));
    ASSERT_TRUE(waitQueued(5));
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(queued(), 5u);
    game->StartLoadingNetWork();
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(queued(), 2u);
    EXPECT_EQ(CLRealGameLayer::current(), game);
}

TEST_F(RealGameLayerTest, KeepAliveEvery20SecondsUntilTheConnectionIsGoneThenTheReconnectDialog)
{
    CLRealGameLayer* game = addGameLayer();
    step(0);
    ASSERT_TRUE(session()->Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.accept());
    game->StartJumpNetWork();
    // Just short of the 20 s period nothing may have been sent; the next 0.2 s crosses it and the
    // empty object goes out.
    advance(19.9f);
    EXPECT_EQ(session()->getpClientSocket()->getSendQueueSize(), 0u);
    advance(0.2f);
    EXPECT_EQ(peer.readFrame(), "{}");
    game->StartJumpNetWork(); // restarting begins a fresh 20 s
    advance(20.1f);
    EXPECT_EQ(peer.readFrame(), "{}");

    peer.closeClient();
    ASSERT_TRUE(waitGone());
    EXPECT_EQ(dialogs(game), 0);
    // The last tick came 20 s after the restart and 0.1 s has passed since, so another 20 s
    // contains exactly one tick. That tick finds the connection gone, shows the dialog and ends
    // the timer.
    advance(20.0f);
    EXPECT_EQ(dialogs(game), 1);
    EXPECT_FALSE(game->isScheduled(&CLRealGameLayer::LoadingJump)); // the timer stopped itself
}

TEST_F(RealGameLayerTest, AdvanceImageTickFollowsStartAndEndSchedule)
{
    CLRealGameLayer* game = addGameLayer();
    step(0);
    EXPECT_TRUE(game->isScheduled(&CLRealGameLayer::LoadingAdvImages)); // started by init
    game->setnLoadImageIndex(3);
    game->setnLoadImageCount(4);
    // Besides stopping the timer this clears both counters, which were set to 3 and 4 so that the
    // reset is visible.
    game->EndSchedule();
    EXPECT_EQ(game->getnLoadImageIndex(), 0);
    EXPECT_EQ(game->getnLoadImageCount(), 0);
    EXPECT_FALSE(game->isScheduled(&CLRealGameLayer::LoadingAdvImages));
    game->StartSchedule(0.03f);
    EXPECT_TRUE(game->isScheduled(&CLRealGameLayer::LoadingAdvImages));
    // About ten ticks run at 0.03 s with an image count of 0; they only have to pass without harm.
    advance(0.3f);
}
