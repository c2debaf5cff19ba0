// The persistent game layer's heartbeat: the per-frame network pump, the 20 s keep-alive and the
// advance-image tick.
#include "AppFixture.h"

using namespace apptest;

class RealGameLayerTest : public AppTest {
protected:
    int pumped = 0;
    int jumps = 0;
    int prompts = 0;
    int imageSteps = 0;
    bool disconnected = false;

    void SetUp() override
    {
        AppTest::SetUp();
        CLRealGameLayer::Links links;
        links.recvNetMessage = [this]() { ++pumped; };
        links.isDisconnecting = [this]() { return disconnected; };
        links.jumpSendMessage = [this]() { ++jumps; };
        links.reConnectNoti = [this]() { ++prompts; };
        links.loadingAdvImages = [this]() { ++imageSteps; };
        CLRealGameLayer::setLinks(links);
    }
};

TEST_F(RealGameLayerTest, ThePumpRunsOncePerFrameFromTheGatewayContactOn)
{
    CLRealGameLayer* game = addGameLayer();
    step(0);
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(pumped, 0);
    game->StartLoadingNetWork();
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(pumped, 5);
    EXPECT_EQ(CLRealGameLayer::current(), game);
}

TEST_F(RealGameLayerTest, KeepAliveEvery20SecondsUntilTheConnectionIsGone)
{
    CLRealGameLayer* game = addGameLayer();
    step(0);
    game->StartJumpNetWork();
    advance(19.9f);
    EXPECT_EQ(jumps, 0);
    advance(0.2f);
    EXPECT_EQ(jumps, 1);
    game->StartJumpNetWork(); // restarting begins a fresh 20 s
    advance(19.9f);
    EXPECT_EQ(jumps, 1);
    advance(0.2f);
    EXPECT_EQ(jumps, 2);

    disconnected = true;
    advance(20.0f);
    EXPECT_EQ(jumps, 2);
    EXPECT_EQ(prompts, 1);
    advance(60.0f); // the timer stopped itself
    EXPECT_EQ(prompts, 1);

    disconnected = false;
    game->StartJumpNetWork();
    game->StopJumpNetWork();
    advance(40.0f);
    EXPECT_EQ(jumps, 2);
}

TEST_F(RealGameLayerTest, AdvanceImageTickFollowsStartAndEndSchedule)
{
    CLRealGameLayer* game = addGameLayer();
    step(0);
    advance(0.5f); // started by init at 0.1 s
    EXPECT_EQ(imageSteps, 5);
    game->setnLoadImageIndex(3);
    game->setnLoadImageCount(4);
    game->EndSchedule();
    EXPECT_EQ(game->getnLoadImageIndex(), 0);
    EXPECT_EQ(game->getnLoadImageCount(), 0);
    advance(1.0f);
    EXPECT_EQ(imageSteps, 5);
    game->StartSchedule(0.03f);
    advance(0.3f);
    EXPECT_NEAR(imageSteps, 15, 1);
}

TEST_F(RealGameLayerTest, WithoutLinksTheHeartbeatDoesNothing)
{
    CLRealGameLayer::setLinks(CLRealGameLayer::Links());
    CLRealGameLayer* game = addGameLayer();
    step(0);
    game->StartLoadingNetWork();
    game->StartJumpNetWork();
    advance(25.0f);
    EXPECT_EQ(pumped + jumps + prompts + imageSteps, 0);
}
