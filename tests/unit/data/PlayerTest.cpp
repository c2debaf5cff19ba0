/*
 * Checks how server replies become the player's profile, items and scene records. Reply text goes
 * through parsed() into CLPlayerManager::init(), a UserInfo update or a record's initWithJson(),
 * and the getters show what was kept. Finished records are moved into lists held by the scene
 * object, which the fixture creates anew for each test. The fixture also loads a small set of
 * static articles first, because items are linked to their article by number and picked by its
 * kind.
 */
#include "DataTestEnv.h"

#include "data/CLPlayerManager.h"
#include "data/CLSceneManagerData.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"
#include "data/ZBase64.h"

namespace {

// A text that fails to parse is recorded as a failure but does not stop the test, since
// EXPECT_TRUE carries on and the value is returned regardless.
Json::Value parsed(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parseJsonText(text, value)) << text;
    return value;
}

class PlayerTest : public DataTestEnv {
protected:
    void SetUp() override
    {
        DataTestEnv::SetUp();
        // Articles 46 and 50 share kind 1, while 10, 47 and 48 have kinds 0, 2 and 3. Number 77 is
        // absent, and the item test needs it to be. The file has to be planted before
        // loadArticleData() reads it.
        builtin("Data/CardData/ArticleData.json",
                R"({"data":[{"ArtNo":10,"ArtPropType":0},{"ArtNo":46,"ArtPropType":1},)"
                R"({"ArtNo":47,"ArtPropType":2},{"ArtNo":48,"ArtPropType":3},{"ArtNo":50,"ArtPropType":1}]})");
        JsonDataManager::shardJDManager()->loadArticleData();
        m_scene = std::make_unique<CLSceneManagerData>();
    }
    void TearDown() override
    {
        m_scene.reset();
        // init() leaves a profile in the player manager, which lives beyond the test, so it is
        // dropped here.
        CLPlayerManager::shardPlayerManager()->setpUserInfo(nullptr);
        DataTestEnv::TearDown();
    }
    std::unique_ptr<CLSceneManagerData> m_scene;
};

// The two currencies are crossed between reply and profile: "moneys" 30 ends up in getJetton(),
// and "jetton" "500" in getMoneys(). updateCurrency() crosses them in the same way, so the two
// must be changed together.
TEST_F(PlayerTest, LoginReplyFillsTheProfileWithCrossedCurrencies)
{
    // Planted before init(), which takes the stored picture text into the profile and sets the
    // avatar flag.
    local("Shelvio_Head.json", "{\"userpic\":\"aGVhZA==\"}");
    CLPlayerManager::shardPlayerManager()->init(parsed(
        R"({"moneys":30,"jetton":"500","userno":7,"userid":"u7","username":"小明","phone":"138",)"
        R"("password":"pw","email":"e@x","abc":1})"));
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->getJetton(), 30);
    EXPECT_EQ(user->getMoneys(), 500);
    EXPECT_EQ(user->getUserNo(), 7);
    EXPECT_EQ(user->getsUserID(), "u7");
    EXPECT_EQ(user->getsUsername(), "小明");
    EXPECT_EQ(user->getsPhone(), "138");
    EXPECT_EQ(user->getsPwd(), "pw");
    EXPECT_EQ(user->getsEmail(), "e@x");
    EXPECT_TRUE(user->getbNewPlayer());
    EXPECT_EQ(user->getsSculptureID(), "aGVhZA==");
    EXPECT_TRUE(JsonDataManager::shardJDManager()->getbAccountHasAvatar());
}

TEST_F(PlayerTest, NewProfileDefaultsAndNewPlayerFlag)
{
    EXPECT_EQ(UserInfo().getsUsername(), "无敌金刚");
    // A missing "abc", the number 0 and the text "0" all mean that the player is not new.
    const char* replies[] = {"{}", "{\"abc\":0}", "{\"abc\":\"0\"}"};
    for (const char* reply : replies) {
        CLPlayerManager::shardPlayerManager()->init(parsed(reply));
        EXPECT_FALSE(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getbNewPlayer()) << reply;
        EXPECT_EQ(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getsSculptureID(), "") << reply;
        EXPECT_EQ(CLPlayerManager::shardPlayerManager()->getpUserInfo()->getsUsername(), "无敌金刚") << reply;
    }
}

// A reply that carries one currency leaves the other alone: after "jetton" 900, getJetton() still
// gives the 1 set above.
TEST_F(PlayerTest, LaterRepliesUpdateCurrenciesAndPersonalInfo)
{
    UserInfo user;
    user.setJetton(1);
    user.setMoneys(2);
    user.updateCurrency(parsed(R"({"jetton":900})"));
    EXPECT_EQ(user.getMoneys(), 900);
    EXPECT_EQ(user.getJetton(), 1);
    user.updateCurrency(parsed(R"({"moneys":"44"})"));
    EXPECT_EQ(user.getJetton(), 44);
    // Here the keys are mphone and memail, where the login reply has phone and email. Both pairs
    // fill the same profile fields.
    user.updatePersonalInfo(parsed(R"({"username":"n","mphone":"139","memail":"m@x"})"));
    EXPECT_EQ(user.getsUsername(), "n");
    EXPECT_EQ(user.getsPhone(), "139");
    EXPECT_EQ(user.getsEmail(), "m@x");
}

TEST_F(PlayerTest, ItemMapFromReply102AndPveProps)
{
    UserInfo user;
    user.AddItemToList(std::make_unique<playerCardJueseInfo>(999, 1)); // replaced wholesale
    user.initUserCardInfo(parsed(
        R"({"card":[{"no":10,"num":3},{"no":0,"num":9},{"no":"x","num":1}],)"
        R"("playerprop":[{"no":48,"num":"2"},{"no":47,"num":1},{"no":46,"num":5},{"no":50,"num":1}],)"
        R"("playerrole":[{"no":77,"Number":1,"num":8}]})"));
    // Eight entries go in and six remain: 10, 46, 47, 48, 50 and 77. The number 0 and the text
    // "x", which is no number, are skipped.
    EXPECT_EQ(user.getItemMap().size(), 6u);
    EXPECT_EQ(user.GetPropFromId(999), nullptr);
    ASSERT_NE(user.GetPropFromId(10), nullptr);
    EXPECT_EQ(user.GetPropFromId(10)->getnNum(), 3);
    EXPECT_EQ(user.GetPropFromId(48)->getnNum(), 2);
    ASSERT_NE(user.GetPropFromId(77), nullptr);
    EXPECT_EQ(user.GetPropFromId(77)->getnNum(), 1);              // roles count "Number"
    EXPECT_EQ(user.GetPropFromId(77)->getpArticle(), nullptr);    // not in the static data
    ASSERT_NE(user.GetPropFromId(46)->getpArticle(), nullptr);

    // Kind 0 (10), kind 2 (47) and an item without an article (77) do not qualify. Of the three
    // that do, only the first two by number are returned.
    const std::vector<playerCardJueseInfo*> props = user.GetPveProps();
    ASSERT_EQ(props.size(), 2u); // kinds 1 and 3 in number order: 46, 48 (50 is the third)
    EXPECT_EQ(props[0]->getnArtNo(), 46);
    EXPECT_EQ(props[1]->getnArtNo(), 48);

    user.RemovePropFromID(46);
    EXPECT_EQ(user.GetPropFromId(46), nullptr);
    // The list is asked for again after the removal: 50, which was third and left out before, now
    // moves up to index 1.
    EXPECT_EQ(user.GetPveProps()[1]->getnArtNo(), 50);
    // An array holds none of the three lists, so replacing the whole map leaves it empty.
    user.initUserCardInfo(parsed("[]"));
    EXPECT_TRUE(user.getItemMap().empty());
}

// The second argument is the new total, not the amount bought: 2 followed by 5 gives 5, not 7. An
// item the player does not have yet is created.
TEST_F(PlayerTest, PurchaseSetsTheNewTotal)
{
    UserInfo user;
    user.updateBoughtItem(47, 2);
    ASSERT_NE(user.GetPropFromId(47), nullptr);
    EXPECT_EQ(user.GetPropFromId(47)->getnNum(), 2);
    user.updateBoughtItem(47, 5);
    EXPECT_EQ(user.GetPropFromId(47)->getnNum(), 5);
    EXPECT_EQ(user.getItemMap().size(), 1u);
}

// The picture from the host waits in the scene object until updateHeadPic() saves it to the head
// file, copies it to the profile and sets the avatar flag. The call also empties the waiting slot.
TEST_F(PlayerTest, HeadPictureFromTheHostIsSavedOnce)
{
    CLPlayerManager* players = CLPlayerManager::shardPlayerManager();
    players->init(parsed("{}"));
    EXPECT_FALSE(JsonDataManager::shardJDManager()->getbAccountHasAvatar());
    players->updateHeadPic(); // nothing delivered: nothing happens
    EXPECT_FALSE(hasLocal("Shelvio_Head.json"));
    std::string text;
    EXPECT_FALSE(players->CheckHasPicRecord(text));

    // A hundred bytes encode to 136 characters, more than one line of 76, so the text contains a
    // line break that must survive being stored as JSON.
    const std::string picture = ZBase64::Encode(std::string(100, '\x01'));
    m_scene->setplatHeadPic(picture);
    players->updateHeadPic();
    EXPECT_TRUE(JsonDataManager::shardJDManager()->getbAccountHasAvatar());
    EXPECT_EQ(m_scene->getplatHeadPic(), "");
    EXPECT_EQ(players->getpUserInfo()->getsSculptureID(), picture);
    ASSERT_TRUE(players->CheckHasPicRecord(text));
    EXPECT_EQ(text, picture);
    EXPECT_EQ(players->getPicStrFromJson(), picture);
    local("Shelvio_Head.json", "{\"userpic\":\"\"}");
    EXPECT_EQ(players->getPicStrFromJson(), "");
}

TEST_F(PlayerTest, ListsOwnTheirRecordsAndAnswerNullOutOfRange)
{
    CLSceneManagerData& s = *m_scene;
    for (int i = 0; i < 3; ++i) {
        auto store = std::make_unique<CLStoreData>();
        store->initWithJson(parsed("{\"No\":" + std::to_string(i) + ",\"Locked\":true,\"Caption\":\"c\"}"));
        s.AddStoreDataToList(std::move(store));
    }
    // The cast selects the raw-pointer overload; a plain nullptr would fit the unique_ptr one as
    // well. A null record is not added, so the count stays at 3.
    s.AddStoreDataToList(static_cast<CLStoreData*>(nullptr));
    EXPECT_EQ(s.GetStoreDataNum(), 3);
    EXPECT_EQ(s.GetStoreDataFromList(3), nullptr);
    EXPECT_EQ(s.GetStoreDataFromList(-1), nullptr);
    ASSERT_NE(s.GetStoreDataFromList(1), nullptr);
    EXPECT_TRUE(s.GetStoreDataFromList(1)->getbLocked());
    // Level 1 unlocks the store with that number. Level 7 matches none of the stores and changes
    // nothing.
    s.UpdateNewStoreLevel(1);
    s.UpdateNewStoreLevel(7);
    EXPECT_FALSE(s.GetStoreDataFromList(1)->getbLocked());
    EXPECT_TRUE(s.GetStoreDataFromList(2)->getbLocked());
    s.ClearStoreDataList();
    EXPECT_EQ(s.GetStoreDataNum(), 0);
    EXPECT_EQ(s.GetPvpRoomInfoFromIndex(0), nullptr);
    EXPECT_EQ(s.GetUcardInfoFromIndex(0), nullptr);
}

TEST_F(PlayerTest, RecordsFromReplies)
{
    UroleInfo role;
    // "No" and "limit" become integers even when sent as text, while "Number" is kept as text, so
    // the number 3 comes back as "3".
    role.initWithJson(parsed(R"({"No":"77","Number":3,"limit":"2"})"));
    EXPECT_EQ(role.getnUroleNo(), 77);
    EXPECT_EQ(role.getnUroleNumber(), "3");
    EXPECT_EQ(role.getnLimit(), 2);

    // A prize reply is an array read by position. Values that are missing at the end become 0, and
    // an object instead of an array gives 0 for all six.
    const char* prizes[][2] = {{"[1,2,3,4,5,6]", "1 2 3 4 5 6"}, {"[\"9\",8]", "9 8 0 0 0 0"}, {"{}", "0 0 0 0 0 0"}};
    for (const auto& c : prizes) {
        PrizeInfo p;
        p.initWithJson(parsed(c[0]));
        const std::string got = std::to_string(p.getnStampNo()) + " " + std::to_string(p.getnStampMark()) + " " +
                                std::to_string(p.getnHaveGoldStampNum()) + " " +
                                std::to_string(p.getnHaveSilverStampNum()) + " " + std::to_string(p.getnStockNum()) +
                                " " + std::to_string(p.getnExchangeData());
        EXPECT_EQ(got, c[1]) << c[0];
    }

    // A message with a bindex of 2 does not keep its text even though the reply sends one. Without
    // a bindex the value is 0 and the text is kept.
    MessageInfo plain, templated;
    plain.initWithJson(parsed(R"({"frequency":2,"text":"hi","ano":5,"username":"u"})"));
    templated.initWithJson(parsed(R"({"frequency":1,"bindex":2,"text":"ignored","ano":5})"));
    EXPECT_EQ(plain.getnBindex(), 0);
    EXPECT_EQ(plain.getsMessageInfo(), "hi");
    EXPECT_EQ(plain.getnPlayNum(), 2);
    EXPECT_EQ(templated.getnBindex(), 2);
    EXPECT_EQ(templated.getsMessageInfo(), "");
    EXPECT_EQ(templated.getnAno(), 5);
}

TEST_F(PlayerTest, MessagesAccumulateAndTheFirstIsDeleted)
{
    CLSceneManagerData& s = *m_scene;
    for (const char* text : {"a", "b", "c"}) {
        auto m = std::make_unique<MessageInfo>();
        m->setsMessageInfo(text);
        s.AddMessageInfoToList(std::move(m));
    }
    // Without an argument the first message goes, so "b" moves to index 0. An index past the end,
    // or an empty list, leaves everything as it was.
    s.DeleteMeaasgeInfoFromIndex();
    ASSERT_EQ(s.GetMessageNum(), 2);
    EXPECT_EQ(s.GetMessageInfoFromIndex(0)->getsMessageInfo(), "b");
    s.DeleteMeaasgeInfoFromIndex(5);
    EXPECT_EQ(s.GetMessageNum(), 2);
    s.ClearMessageInfoList();
    s.DeleteMeaasgeInfoFromIndex();
    EXPECT_EQ(s.GetMessageNum(), 0);
}

TEST_F(PlayerTest, AchievementStates)
{
    CLSceneManagerData& s = *m_scene;
    EXPECT_FALSE(s.GetIfHadMsgShow());
    // State 1 gives nothing to show, while state 0 does. Both count towards GetUngetAchiNum().
    s.AddAchieveInfoToList(3, 1);
    EXPECT_FALSE(s.GetIfHadMsgShow());
    s.AddAchieveInfoToList(4, 0);
    EXPECT_TRUE(s.GetIfHadMsgShow());
    EXPECT_EQ(s.GetUngetAchiNum(), 2);
    // logicRemove() stops the entry from showing but leaves it in the count, which stays at 2.
    // DelKey() really takes an entry out and brings the count down to 1.
    s.logicRemove(4);
    s.logicRemove(99); // absent: not created
    EXPECT_FALSE(s.GetIfHadMsgShow());
    EXPECT_EQ(s.GetUngetAchiNum(), 2);
    s.DelKey(3);
    EXPECT_EQ(s.GetUngetAchiNum(), 1);

    // The repeated 3 is ignored, and the list stops at four entries, so 11 is dropped.
    for (int no : {3, 3, 5, 7, 9, 11})
        s.AddUserAchiInfo(no);
    EXPECT_EQ(s.getvUserAchiList(), (std::vector<int>{3, 5, 7, 9}));
}

TEST_F(PlayerTest, ShelfStarsSelectedCardsAndEquipment)
{
    CLSceneManagerData& s = *m_scene;
    EXPECT_EQ(s.getShelfStar(101), 0);
    s.recordShelfStar(101, 3);
    EXPECT_EQ(s.getShelfStar(101), 3);

    // The result tells whether any card is left after the call, not whether something was removed.
    // Duplicates are allowed and removal takes the first match: 5, 6, 5 becomes 6, 5. Passing -1
    // with false leaves the list alone and so only asks the question.
    EXPECT_FALSE(s.AddroSubCard(-1, false));
    EXPECT_TRUE(s.AddroSubCard(5, true));
    EXPECT_TRUE(s.AddroSubCard(6, true));
    EXPECT_TRUE(s.AddroSubCard(5, true));
    EXPECT_TRUE(s.AddroSubCard(5, false));
    EXPECT_EQ(s.getvSubCardList(), (std::vector<int>{6, 5}));
    EXPECT_TRUE(s.AddroSubCard(-1, false));
    EXPECT_TRUE(s.AddroSubCard(42, false)); // absent: nothing removed
    s.AddroSubCard(6, false);
    EXPECT_FALSE(s.AddroSubCard(5, false));

    EXPECT_FALSE(s.CheckHasPBStyle());
    EXPECT_EQ(s.FindUpropStatusMap(46), 0);
    s.AddUpropStatusMap(46, 46);
    EXPECT_EQ(s.FindUpropStatusMap(46), 46);
    EXPECT_TRUE(s.CheckHasPBStyle());
    s.ClearUpropStatusMap();
    // The prop map has just been cleared, so this shows that an entry in the role map alone is
    // enough.
    s.AddUroleStatusMap(77, 77);
    EXPECT_TRUE(s.CheckHasPBStyle());
}

TEST_F(PlayerTest, StampChecksOnThePrizeList)
{
    CLSceneManagerData& s = *m_scene;
    EXPECT_FALSE(s.CheckHasSyinhua(0));
    EXPECT_FALSE(s.CheckHasPvpYinhua());
    // The third value is the gold count and the fourth the silver count: the first line has 4
    // gold, the second 6 silver and the last neither.
    const char* lines[] = {"[1,0,4,0,0,0]", "[2,0,0,6,0,0]", "[3,0,0,0,0,0]"};
    for (const char* line : lines) {
        auto p = std::make_unique<PrizeInfo>();
        p->initWithJson(parsed(line));
        s.AddPrizeInfoToList(std::move(p));
    }
    // Set to true first, so that the call is seen to clear it. CheckHasTTYinhua() writes the flag
    // both ways: false when it finds stamps, true when the line has none.
    s.setbGetNewYinhua(true);
    EXPECT_EQ(s.CheckHasTTYinhua(0), 4);
    EXPECT_FALSE(s.getbGetNewYinhua());
    EXPECT_EQ(s.CheckHasTTYinhua(1), 6);
    EXPECT_FALSE(s.getbGetNewYinhua());
    EXPECT_EQ(s.CheckHasTTYinhua(2), 0);
    EXPECT_TRUE(s.getbGetNewYinhua());
    EXPECT_EQ(s.CheckHasTTYinhua(3), 0);
    EXPECT_FALSE(s.CheckHasSyinhua(0));
    EXPECT_TRUE(s.CheckHasSyinhua(1));
    EXPECT_TRUE(s.CheckHasPvpYinhua());
}

// Constructing a scene object makes it the shared one, which is how the fixtures put their own in
// place. After the inner object is gone the accessor still returns a non-null pointer, and the
// same one on each call.
TEST_F(PlayerTest, LatestSceneDataIsTheSharedOne)
{
    EXPECT_EQ(CLSceneManagerData::sharedSceneManagerData(), m_scene.get());
    {
        CLSceneManagerData inner;
        EXPECT_EQ(CLSceneManagerData::sharedSceneManagerData(), &inner);
    }
    CLSceneManagerData* fallback = CLSceneManagerData::sharedSceneManagerData(); // stand-alone, for the run
    EXPECT_NE(fallback, nullptr);
    EXPECT_EQ(CLSceneManagerData::sharedSceneManagerData(), fallback);
}

} // namespace
