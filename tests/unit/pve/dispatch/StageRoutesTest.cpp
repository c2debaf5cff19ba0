// The dispatcher's stage rows (12, 20, 22, 24, 28, 30) over a loopback connection: each reaches the
// running stage only, hides the wait overlay, and the store-unlock rules of the stage end.
#include "../../../integration/session/SessionFixture.h"

#include "pve/CLFightPropItem.h"
#include "pve/CLPveResultLayer.h"
#include "pve/CLPveSMangerLayer.h"
#include "pve/CLPveSceneLayer.h"

#include "app/CLAnimationManager.h"
#include "app/CLUIHostApp.h"
#include "app/CLWaitNetLayer.h"
#include "data/CLStoreData.h"
#include "game/CLGameScreens.h"

#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"

using namespace sessiontest;

// Messages are delivered as JSON text over the connection and checked by their effect on the
// running scene, the manager and the player data. A stage is put up by runStage, and any other
// scene by runSceneOfKind.
class StageRoutesTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        CLAnimationManager::sharedAnimationManager()->init();
        JsonDataManager::shardJDManager()->init();
        CLGameScreens::RegisterAll();
        CLUIHostApp::install(); // the picture loader reports through the app's host
        Json::Value login;
        // The two amounts differ on purpose: getJetton reads 40 at the start, so it follows moneys
        // and not the jetton field.
        login["jetton"] = 100;
        login["moneys"] = 40;
        CLPlayerManager::shardPlayerManager()->init(login);
        for (int i = 0; i < 4; ++i) {
            Json::Value store;
            // The first store starts open and the other three locked. The list is read by position
            // from 0, so GetStoreDataFromList(1) is the store with No 2.
            store["Locked"] = i == 0 ? 0 : 1;
            store["No"] = i + 1;
            auto record = std::make_unique<CLStoreData>();
            record->initWithJson(store);
            manager()->AddStoreDataToList(std::move(record));
        }
        // The connection comes last, when the login, the stores and the screens that replies act
        // on are already in place.
        connect();
    }
    void TearDown() override
    {
        // The frame cache is shared by the whole process, so frames left in it would still be
        // there for the next test.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        SessionTest::TearDown();
    }

    CLPveSceneLayer* runStage(int shelfNo, bool smStyle)
    {
        Json::Value join;
        join["msgid"] = 10;
        join["shelfno"] = shelfNo;
        // The join data is handed to the manager before the stage is created, so it is available
        // while the stage builds itself.
        manager()->AddJsonDataToList(join);
        CLPveSceneLayer* stage = CLPveSceneLayer::create(smStyle);
        manager()->ChangeScene(stage);
        step(0);
        return stage;
    }
    bool waitShown() const
    {
        // A wait layer that was never created counts as not shown.
        CLWaitNetLayer* wait = CLSceneManager::sharedSceneManager()->getpWaitNetLayer();
        return wait && wait->isVisible();
    }

};

TEST_F(StageRoutesTest, BeatenShopManagerWithNewlevelTwoUnlocksStoreTwo)
{
    CLPveSceneLayer* stage = runStage(6, true);
    stage->BeginToPve();
    // This first question is what gives the stage its topic layer, and its arrival must also leave
    // the wait overlay hidden.
    deliver(R"({"msgid":12,"result":0,"index":1,"catalog":"XW","query":1,"times":10,"rights":0})");
    ASSERT_NE(stage->getpTopicLayer(), nullptr);
    EXPECT_FALSE(waitShown());

    // One right answer is enough to win here, as the stage runs in the shop manager's style.
    deliver(R"({"msgid":20,"result":0,"rights":1,"stars":3,"jetton":120,"newlevel":2})");
    // The value newlevel is a list position from 0, while the shop lock is one higher: 2 opens the
    // entry at position 2 and sets the lock to 3. Position 1 is checked too, as it must stay
    // locked.
    EXPECT_EQ(manager()->getnShopLock(), 3);
    EXPECT_FALSE(manager()->GetStoreDataFromList(2)->getbLocked());
    EXPECT_TRUE(manager()->GetStoreDataFromList(1)->getbLocked());
    EXPECT_EQ(stage->getpTopicLayer(), nullptr);
    CLPveResultLayer* result = nullptr;
    // The result layer is looked up by type among the stage's direct children.
    for (engine::Node* child : stage->getChildren())
        if (auto* r = dynamic_cast<CLPveResultLayer*>(child))
            result = r;
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->getbWin());
}

TEST_F(StageRoutesTest, StageRowsDoNothingOnAnotherScene)
{
    runSceneOfKind(3);
    manager()->setnShopLock(1);
    // The overlay is switched on by hand so that hiding it is visible as an effect. That part of
    // the row works on any scene, while the rest needs a stage.
    manager()->SetWaitNetLayer(true);
    deliver(R"({"msgid":12,"result":0,"index":1,"catalog":"XW","query":1,"times":10})");
    EXPECT_FALSE(waitShown());
    deliver(R"({"msgid":20,"result":0,"rights":7,"newlevel":2})");
    deliver(R"({"msgid":28,"result":0,"newlevel":3,"moneys":5})");
    // Had the rows been applied, newlevel 2 or 3 would have moved the lock to 3 or 4, and moneys
    // would have changed the balance from 40 to 5.
    EXPECT_EQ(manager()->getnShopLock(), 1);
    EXPECT_EQ(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getJetton(), 40);
    EXPECT_EQ(manager()->getpRunningScene()->getChildrenCount(), 0u);
}

TEST_F(StageRoutesTest, DirectPassOnAStageShowsTheWinAndUnlocks)
{
    CLPveSceneLayer* stage = runStage(6, true);
    // The stage never began its questions, so the win does not depend on a topic layer. The moneys
    // value replaces the balance of 40 and is not added to it.
    deliver(R"({"msgid":28,"result":0,"newlevel":1,"moneys":7})");
    EXPECT_EQ(manager()->getnShopLock(), 2);
    EXPECT_FALSE(manager()->GetStoreDataFromList(1)->getbLocked());
    EXPECT_EQ(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getJetton(), 7);
    EXPECT_TRUE(stage->getbSMStyle());
}

TEST_F(StageRoutesTest, GiftMemoryStoresThePriceAndOpensTheOfferOnShelvesOrStage)
{
    struct Case {
        int kind;
        bool opens;
    };
    // Both kinds of scene store the price, but the offer opens on kind 4 and not on kind 3.
    for (const Case c : {Case{4, true}, Case{3, false}}) {
        runSceneOfKind(c.kind);
        // This number has to be set before the reply, as the offer takes its shelf number from it.
        manager()->setiShopManNo(12);
        deliver(R"({"msgid":30,"result":0,"giftmemory":15})");
        EXPECT_EQ(manager()->getiCleanNeedNum(), 15);
        // The offer is found by its tag, 100, on the running scene. Without an offer the cast
        // below gives null and its checks are skipped.
        engine::Node* offer = manager()->getpRunningScene()->getChildByTag(100);
        EXPECT_EQ(offer != nullptr, c.opens) << c.kind;
        if (auto* layer = dynamic_cast<CLPveSMangerLayer*>(offer)) {
            EXPECT_EQ(layer->getiShelfNo(), 12);
            EXPECT_EQ(layer->getiStatusNo(), 3);
            EXPECT_NE(layer->getpText()->getString().find("15"), std::string::npos);
        }
    }
}

TEST_F(StageRoutesTest, PropReplyReachesTheStage)
{
    Json::Value items;
    Json::Value prop;
    prop["no"] = 46;
    prop["num"] = 2;
    items["playerprop"].append(prop);
    // The owned props must be known before the stage is created, or FindPropItem would have
    // nothing to return for 46.
    CLPlayerManager::shardPlayerManager()->getpUserInfo()->initUserCardInfo(items);
    CLPveSceneLayer* stage = runStage(1, false);
    ASSERT_NE(stage->FindPropItem(46), nullptr);
    stage->UpdateTopicLayer(Json::Value());
    deliver(R"({"msgid":24,"result":0,"prop":46,"cooling":1,"class":"D1","arg2":10})");
    // The reply uses up one of the two props.
    EXPECT_EQ(stage->FindPropItem(46)->getnCount(), 1);
}

TEST_F(StageRoutesTest, CoolDownClearedOnAStageOpensTheShopManagerStageAnew)
{
    // Shop and shelf are taken from these two values when the cool-down reply arrives, which
    // itself carries neither.
    manager()->setnCheckShopNo(2);
    manager()->setnCheckShelf(12);
    manager()->setnBuildPveAtOnce(1); // left over from an earlier "Next" on a pass screen
    CLPveSceneLayer* stage = runStage(12, true);
    deliver(R"({"msgid":22,"result":0})");
    // The join request reaches the peer over the connection.
    Json::Value join;
    ASSERT_TRUE(parseJsonText(peer.readFrame(), join));
    EXPECT_EQ(join["msgid"].asInt(), protocol::CMD_JOIN);
    EXPECT_EQ(join["storeNo"].asInt(), 2);
    EXPECT_EQ(join["shelfNo"].asInt(), 12);
    EXPECT_EQ(join["mode"].asInt(), 1);
    // Sending the join changes nothing on the screen: the old stage keeps running until the reply
    // is in and the pictures are loaded, even with the flag set above.
    EXPECT_EQ(manager()->getpRunningScene(), stage);

    // The reply spells the key shelfno, unlike the shelfNo of the request.
    deliver(R"({"msgid":10,"result":0,"shelfno":12,"goods":[]})");
    // The stage's pictures load a few per tick of the game layer, then the new stage opens.
    // The textures arrive from their loader thread, so the wait is in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop ends on a change of scene or after five seconds. On a timeout the old stage is
    // still running and passes the cast below, so the comparison with stage is what reports the
    // failure.
    while (manager()->getpRunningScene() == stage && std::chrono::steady_clock::now() < deadline) {
        step(0.1f);
        // The ticks pass much faster than real time, and the pause lets the loader thread get on
        // with its work.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto* again = dynamic_cast<CLPveSceneLayer*>(manager()->getpRunningScene());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, stage);
    EXPECT_TRUE(again->getbSMStyle());
    EXPECT_EQ(again->getiBossShelfNo(), 12);
}
