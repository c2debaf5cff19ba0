// The dispatcher's PvP rows outside the PvP scene and with bodies whose fields are not what they
// should be: nothing reaches another scene, the wait overlay goes where the catalogue says, the
// goods list is still replaced, and no body breaks the lobby.
#include "PvpFixture.h"

using namespace pvptest;

namespace {

class PvpRoutes : public PvpTest {};

TEST_F(PvpRoutes, OutsideThePvpSceneTheRowsOnlyKeepTheirState)
{
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    step(0);
    CLSceneLayer* city = manager()->getpRunningScene();
    const size_t children = city->getChildrenCount();
    const struct {
        Json::Value body;
        bool hidesWait;
    } cases[] = {
        {rooms(2), true},
        {[] {
             Json::Value b(Json::objectValue);
             b["msgid"] = 34;
             b["pair"] = 1;
             return b;
         }(),
         true},
        {[] {
             Json::Value b(Json::objectValue);
             b["msgid"] = 45;
             return b;
         }(),
         true},
        {pairPush(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body["msgid"].asInt());
        manager()->SetWaitNetLayer(true);
        deliver(c.body);
        EXPECT_EQ(waitShown(), !c.hidesWait);
        EXPECT_EQ(manager()->getpRunningScene(), city);
        EXPECT_EQ(city->getChildrenCount(), children);
    }
    // The goods list of a hall is kept whatever scene runs.
    EXPECT_EQ(manager()->getnGoodsList()[0], 3);
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(46), nullptr);
    answered();
}

TEST_F(PvpRoutes, BodiesWithStrangeFieldsLeaveTheLobbyUsable)
{
    ASSERT_NE(enterLobby(), nullptr);
    const char* bodies[] = {
        R"({"msgid":302,"halls":"closed"})",
        R"({"msgid":302,"halls":[null,5,"x",{"num":"7"},[]]})",
        R"({"msgid":32,"no":"1","grooms":"two","gdsno":{"a":1}})",
        R"({"msgid":32,"no":2,"grooms":[5],"gdsno":"1,2"})",
        R"({"msgid":34,"pair":"2"})",
        R"({"msgid":46,"opponent":"Bob"})",
        R"({"msgid":46,"opponent":{"name":7,"sculpture":"!!not base64!!","achieve1":"x"}})",
        R"({"msgid":51,"ranking":{"0":["1"]}})",
        R"({"msgid":49,"ucard":"none","uprop":[[1]],"urole":[null,{"No":"52","limit":"9"}]})",
        R"({"msgid":40,"card1":"3","prop1":[1],"role":{"x":1}})",
        R"([1,2,3])",
        R"({"msgid":302)",
    };
    for (const char* text : bodies) {
        SCOPED_TRACE(text);
        CLNetWorkManager::shardNetWorkManager()->DispatchBody(text);
        advance(0.5f);
        ASSERT_EQ(manager()->GetRunningSceneKind(), CLScene_PvpScene);
    }
    // A hall opened from the body with "no":"1" (read leniently) and rooms numbered 0.
    ASSERT_NE(lobby(), nullptr);
    if (lobby()->hasRoomButtons()) {
        EXPECT_EQ(lobby()->getRoomNo(0), 0);
    }
    EXPECT_EQ(manager()->GetUroleNum(), 2);
    EXPECT_EQ(manager()->FindUcardStatusMap(3), 3);
}

} // namespace
