// The novice steps in the PvP lobby: step 2 leads to a hall and its first room and saves step 3 on
// joining it; at step 3 the hand alone leads back to the back button (after a cancel or a refused
// room) and to the exit.
#include "PvpFixture.h"

using namespace pvptest;

namespace {

class PvpNovice : public PvpTest {
protected:
    void atStep(int step)
    {
        manager()->setisRookiePlayer(step);
        Json::Value rookie(Json::objectValue);
        rookie["rookieLevel"] = step;
        ASSERT_TRUE(JsonDataManager::writeLocalJson(JsonDataManager::kRookieFile, rookie));
    }
    int savedStep() const
    {
        Json::Value rookie;
        if (JsonDataManager::readLocalJson(JsonDataManager::kRookieFile, rookie) != JsonDataManager::LocalRead::Ok)
            return -1;
        return rookie["rookieLevel"].asInt();
    }
    // The guidance on `target`, or an empty key with a null target when there is none.
    std::pair<engine::Node*, std::string> guideOn(engine::Node* target) const
    {
        for (const auto& g : guides())
            if (g.first == target)
                return g;
        return {nullptr, ""};
    }
};

TEST_F(PvpNovice, StepTwoLeadsToTheFirstHallAndItsFirstRoomAndJoiningSavesStepThree)
{
    atStep(2);
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    EXPECT_EQ(guideOn(ready->getHallButton(0)).second, "Rookie012");
    EXPECT_EQ(guides().size(), 1u);

    // The tap on the hall both closes the guidance and reaches the hall.
    tapButton(ready->getHallButton(0));
    ASSERT_EQ(sentOf(31).size(), 1u);
    EXPECT_EQ(sentOf(31)[0]["no"].asInt(), 1);
    deliver(rooms(1, 11, 12));
    advance(0.35f);
    EXPECT_EQ(guideOn(ready->getRoomButton(0)).second, "Rookie006");

    tapButton(ready->getRoomButton(0));
    EXPECT_EQ(sentOf(33).size(), 1u);
    EXPECT_EQ(manager()->getisRookiePlayer(), 3);
    EXPECT_EQ(savedStep(), 3);
}

TEST_F(PvpNovice, AtStepTwoRoomOneDoesNotAdvanceTheStep)
{
    atStep(2);
    ASSERT_NE(enterLobby(), nullptr);
    deliver(rooms(1, 11, 12));
    advance(0.35f);
    lobby()->menuCallBackButton(lobby()->getRoomButton(1));
    EXPECT_EQ(manager()->getisRookiePlayer(), 2);
    EXPECT_EQ(savedStep(), 2);
}

TEST_F(PvpNovice, WithTheFirstHallClosedStepTwoPointsAtTheFirstOpenOne)
{
    const struct {
        std::vector<int> nums;
        int guided; // hall button index, -1 for none
    } cases[] = {{{0, 2, 2, 2, 2}, 1}, {{0, 0, 0, 0, 4}, 4}, {{0, 0, 0, 0, 0}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guided);
        atStep(2);
        ASSERT_NE(enterLobby(hallList(c.nums)), nullptr);
        const auto shown = guides();
        if (c.guided < 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, lobby()->getHallButton(c.guided));
        EXPECT_EQ(shown[0].second, "Rookie012");
    }
}

TEST_F(PvpNovice, AtStepThreeTheHandLeadsBackAndOut)
{
    atStep(3);
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    // The hall list points at the exit (the hand alone, no hostess).
    const auto atExit = guideOn(ready->getFunctionButton(13));
    EXPECT_EQ(atExit.first, ready->getFunctionButton(13));
    EXPECT_EQ(atExit.second, "");
    NoviceGuidelinesLayer::removeFrom(ready->getFunctionButton(13));

    // In a hall, a cancelled wait points at the back button.
    deliver(rooms(2, 21, 22));
    advance(0.35f);
    ready->menuCallBackButton(ready->getRoomButton(0));
    answered();
    Json::Value cancelled(Json::objectValue);
    cancelled["msgid"] = 45;
    cancelled["result"] = 0;
    deliver(cancelled);
    EXPECT_EQ(guideOn(ready->getBackButton()).first, ready->getBackButton());
    EXPECT_EQ(guideOn(ready->getBackButton()).second, "");
    advance(2.0f);
    EXPECT_EQ(ready->getpWaitingLayer(), nullptr);

    // Back to the halls: the hand on the exit again.
    tapButton(ready->getBackButton());
    EXPECT_EQ(guideOn(ready->getFunctionButton(13)).first, ready->getFunctionButton(13));
    EXPECT_EQ(manager()->getisRookiePlayer(), 3);
}

TEST_F(PvpNovice, AtStepThreeARoomRefusedForStampsPointsAtTheBackButton)
{
    atStep(3);
    ASSERT_NE(enterLobby(), nullptr);
    CLPvpReady* ready = lobby();
    NoviceGuidelinesLayer::removeFrom(ready->getFunctionButton(13));
    deliver(rooms(5, 51, 52));
    advance(0.35f);
    ready->menuCallBackButton(ready->getRoomButton(1));
    Json::Value refused(Json::objectValue);
    refused["msgid"] = 34;
    refused["result"] = 8804;
    deliver(refused);
    ASSERT_FALSE(tips().empty());
    EXPECT_EQ(tips().back(), CLChangeString::sharedChangeString()->GetChangeString("StampNotEnough"));
    EXPECT_EQ(guideOn(ready->getBackButton()).first, ready->getBackButton());
    EXPECT_EQ(ready->getpWaitingLayer(), nullptr);
    EXPECT_FALSE(waitShown());
}

TEST_F(PvpNovice, AfterTheGuideNoLobbyGuidanceShows)
{
    for (int step : {0, 4}) {
        SCOPED_TRACE(step);
        atStep(step);
        ASSERT_NE(enterLobby(), nullptr);
        deliver(rooms(1));
        advance(0.35f);
        EXPECT_TRUE(guides().empty());
    }
}

} // namespace
