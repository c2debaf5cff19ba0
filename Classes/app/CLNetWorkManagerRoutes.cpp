// The message catalogue as a routing table, and the handlers of the messages the session itself
// answers. A number with a null handler is known but has nothing to do in this build yet (its
// screen comes later): it is logged and removed, as an unknown number is.
#include "app/CLNetWorkManager.h"

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/SaturatingInt.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <memory>
#include <vector>

using namespace protocol;

namespace {

using M = CLNetWorkManager;

constexpr const char* kNotMainScene = "Error: The cur scene is not the main scene!!!";
constexpr const char* kNotPveScene = "Error: The cur scene is not the Pve scene!!!";
// The role whose skill lets the player answer the same question again.
constexpr int kRetryRole = 52;

// Calls f with each element of an array, or with the value itself when it is a single scalar.
template <typename F>
void forEachValue(const Json::Value& value, F f)
{
    if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            f(value[i]);
    } else if (!value.isNull() && !value.isObject()) {
        f(value);
    }
}

// Replaces a list of owned records by one record per element of an array.
template <typename Record, typename Add>
void fillList(const Json::Value& elements, Add add)
{
    forEachValue(elements, [&](const Json::Value& element) {
        auto record = std::make_unique<Record>();
        record->initWithJson(element);
        add(std::move(record));
    });
}

UserInfo* profile()
{
    return CLPlayerManager::shardPlayerManager()->getpUserInfo();
}

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

// One row of the routing table: the number, its catalogue name for the log, and its handler.
std::pair<const int, M::Route> row(MessageId msgid, M::Handler handler)
{
    return {msgid, M::Route{messageName(msgid), handler}};
}

} // namespace

const std::map<int, CLNetWorkManager::Route>& CLNetWorkManager::GetRoutes()
{
    static const std::map<int, Route> routes = {
        row(CMD_LOGIN, nullptr),
        row(CMD_LOGIN_REPLY, &M::OnLoginReply),
        row(CMD_MYINFO_REPLY, &M::OnMyInfo),
        row(CMD_STORES_REPLY, &M::OnStoresReply),
        row(CMD_SHELFS, nullptr),
        row(CMD_SHELFS_REPLY, &M::OnShelfsReply),
        row(CMD_JOIN, nullptr),
        row(CMD_JOIN_REPLY, &M::OnJoinReply),
        row(CMD_Answer, nullptr),
        row(CMD_Answer_REPLY, &M::OnAnswerReply),
        row(CMD_YINHUA, nullptr),
        row(CMD_PVEROUNDEND, &M::OnPveRoundEnd),
        row(CMD_REMOVETIME, nullptr),
        row(CMD_REMOVETIME_REPLY, &M::OnRemoveTimeReply),
        row(CMD_PVE_USEPROP, nullptr),
        row(CMD_PVE_USEPROP_REPLY, &M::OnPveUsePropReply),
        row(CMD_DIRECTPASS, nullptr),
        row(CMD_DIRECTPASS_REPLY, &M::OnDirectPassReply),
        row(CMD_GIFTMEMORY, nullptr),
        row(CMD_GIFTMEMORY_REPLY, &M::OnGiftMemoryReply),
        row(CMD_PK1_ROOMS, nullptr),
        row(CMD_PK1_ROOMS_REPLY, &M::OnPk1RoomsReply),
        row(CMD_PK1_JOIN, nullptr),
        row(CMD_PK1_JOIN_REPLY, &M::OnPk1JoinReply),
        row(CMD_PK1_QUESTION, &M::OnPk1DuelMessage),
        row(CMD_PK1_SUBMIT, nullptr),
        row(CMD_PK1_USEPROP_REQ, nullptr),
        row(CMD_PK1_USEPROP, &M::OnPk1DuelMessage),
        row(CMD_PK1_EQUIP, nullptr),
        row(CMD_PK1_EQUIP_REPLY, &M::OnPk1EquipReply),
        row(CMD_PK1_USECARD_REQ, nullptr),
        row(CMD_PK1_USECARD, &M::OnPk1DuelMessage),
        row(CMD_PK1_CANCEL, nullptr),
        row(CMD_PK1_CANCEL_REPLY, &M::OnPk1CancelReply),
        row(CMD_PK1_PAIR, &M::OnPk1Pair),
        row(CMD_PK1_ENTER, nullptr),
        row(CMD_PK1_BACKPACK, nullptr),
        row(CMD_PK1_BACKPACK_REPLY, &M::OnPk1BackpackReply),
        row(CMD_PK1_RANKINGLIST, nullptr),
        row(CMD_PK1_RANKINGLIST_REPLY, &M::OnPk1RankingListReply),
        row(CMD_PK1_PASS, &M::OnPk1Pass),
        row(PK1_PROP_START, &M::OnPk1DuelMessage),
        row(CMD_UPPLYINFO, nullptr),
        row(CMD_UPPLYINFO_REPLY, &M::OnUpplyInfoReply),
        row(CMD_PECKOFGIFTS_REPLY, &M::OnPeckOfGifts),
        row(CMD_DRAW_PECKOFGIFTS, nullptr),
        row(CMD_DRAW_PECKOFGIFTS_REPLY, &M::OnMainSceneReply),
        row(CMD_PRIZESHOW, nullptr),
        row(CMD_PRIZESHOW_REPLY, &M::OnPrizeShowReply),
        row(CMD_PRIZEEXCHANGE, nullptr),
        row(CMD_PRIZEEXCHANGE_REPLY, &M::OnPrizeExchangeReply),
        row(CMD_EXCHANGECONFIRM, nullptr),
        row(CMD_EXCHANGECONFIRM_REPLY, &M::OnMainSceneReply),
        row(CMD_PRIZEINFO, nullptr),
        row(CMD_PRIZEINFO_REPLY, &M::OnPrizeInfoReply),
        row(CMD_SENDPHONE, nullptr),
        row(CMD_SENDPHONE_REPLY, &M::OnMainSceneReply),
        row(CMD_SENDCHECKCODE, nullptr),
        row(CMD_SENDCHECKCODE_REPLY, &M::OnMainSceneReply),
        row(CMD_PLYACHIEVE, nullptr),
        row(CMD_PLYACHIEVE_REPLY, &M::OnPlyAchieveReply),
        row(CMD_ACHIEVE_REACH, &M::OnAchieveReach),
        row(CMD_ACHIEVE_GET, nullptr),
        row(CMD_ACHIEVE_GET_REPLY, &M::OnMainSceneReply),
        row(CMD_ACHIEVE_LIST, &M::OnAchieveList),
        row(CMD_BACKPACK, nullptr),
        row(CMD_BACKPACK_REPLY, &M::OnBackpackReply),
        row(CMD_CARDCOMPOSE, nullptr),
        row(CMD_CARDCOMPOSE_REPLY, &M::OnCardComposeReply),
        row(CMD_SHOPSHOW, nullptr),
        row(CMD_SHOPSHOW_REPLY, &M::OnShopShowReply),
        row(CMD_SHOPBUY, nullptr),
        row(CMD_SHOPBUY_REPLY, &M::OnShopBuyReply),
        row(CMD_RMBBUYCARD_REPLY, &M::OnRmbBuyCard),
        row(CMD_PK1_USEPROLE_REPLY, &M::OnUseRoleReply),
        row(CMD_PK1_SUBMITED, &M::OnPk1DuelMessage),
        row(CMD_WEALTH_REPLY, &M::OnWealthReply),
        row(CMD_PAYORDER, nullptr),
        row(CMD_PAYORDER_REPLY, &M::OnPayOrderReply),
        row(CMD_PAYORDER_OK, nullptr),
        row(CMD_PAYORDER_OK_REPLY, &M::OnPayOrderOkReply),
        row(CMD_USER_WAPLOGIN, nullptr),
        row(CMD_USER_WAPLOGIN_REPLY, &M::OnWapLoginReply),
        row(CMD_SGN_MONTH, nullptr),
        row(CMD_SGN_MONTH_REPLY, &M::OnMainSceneReply),
        row(CMD_SGN_SUBMIT, nullptr),
        row(CMD_SGN_SUBMIT_REPLY, &M::OnMainSceneReply),
        row(CMD_SGN_PRIZES, nullptr),
        row(CMD_SGN_PRIZES_REPLY, &M::OnMainSceneReply),
        row(CMD_SGN_GIFTINFO, nullptr),
        row(CMD_SGN_GIFTINFO_REPLY, &M::OnMainSceneReply),
        row(CMD_PK1_HALL, nullptr),
        row(CMD_PK1_HALL_REPLY, &M::OnPk1HallReply),
        row(CMD_NORMAL_BROADCAST, &M::OnNormalBroadcast),
        row(CMD_REAL_BROADCAST, &M::OnRealBroadcast),
        row(CMD_NEWMESSAGE_SEND, &M::OnNewMessageSend),
        row(CMD_MESSAGELIST, nullptr),
        row(CMD_MESSAGELIST_REPLY, &M::OnMainSceneReply),
        row(CMD_ASK_MESSAGE_SREPLY, nullptr),
        row(TCP_CNO_SYS_CHAT, &M::OnSysChat),
    };
    return routes;
}

// ---------------------------------------------------------------- login and stores

void CLNetWorkManager::OnLoginReply(const Json::Value& body)
{
    // 1. The profile.
    CLPlayerManager::shardPlayerManager()->init(body);
    if (const UserInfo* user = profile())
        engine::logInfo("session: logged in as %s: money %d, cards %d", user->getsUserID().c_str(), user->getMoneys(),
                        user->getJetton());
    // 2. The new player's egg, or the introduction.
    if (CLRealGameLayer* game = CLRealGameLayer::current())
        game->OnLoginReply(body);
    // 3. The channel's user id for later logins.
    JsonDataManager* data = JsonDataManager::shardJDManager();
    if (body.isMember("agentuid"))
        data->setsQihuAgentUId(asStringModeStyle(body["agentuid"]));
    // 4. After a reconnect the city is built anew.
    if (bReconnect) {
        scenes()->ChangeToNewScene(CLScene_MainScene);
    } else {
        bFirstLogin = false;
    }
    // 5. A guest's first login: keep the account the server made. Both texts must be there and
    //    non-empty, or the file would hold an account nobody can log in with.
    std::string userid;
    std::string password;
    if (!data->ReadAccountRecord(userid, password)) {
        userid = asStringModeStyle(memberOf(body, "userid"));
        password = asStringModeStyle(memberOf(body, "password"));
        if (userid.empty() || password.empty())
            engine::logInfo("session: the login reply carries no complete account; no account file written");
        else if (!data->WriteAccountRecord(userid, password))
            engine::logError("session: the account file could not be written");
        else
            engine::logInfo("session: account %s kept in the account file", userid.c_str());
    }
    // 6. Rookie state.
    data->initIfRookiePlayer();
}

void CLNetWorkManager::OnMyInfo(const Json::Value& /*body*/)
{
    // Logged by the router; the profile came with the login reply.
}

void CLNetWorkManager::OnStoresReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    manager->ClearStoreDataList();
    const Json::Value& stores = memberOf(body, "stores");
    int shopLock = 1;
    if (stores.isArray()) {
        for (Json::ArrayIndex i = 0; i < stores.size(); ++i) {
            auto record = std::make_unique<CLStoreData>();
            record->initWithJson(stores[i]);
            const int index = static_cast<int>(i);
            // The leading unlocked stores: each unlocked store directly after them extends the run.
            if (!record->getbLocked() && shopLock >= index)
                shopLock = index + 1;
            manager->AddStoreDataToList(std::move(record));
        }
    }
    manager->setnShopLock(shopLock);
    engine::logInfo("session: %d stores", manager->GetStoreDataNum());
    engine::logInfo("解锁的最高店铺：%i", shopLock);

    scenes()->ChangeToNewScene(CLScene_MainScene);
}

void CLNetWorkManager::OnShelfsReply(const Json::Value& body)
{
    scenes()->AddJsonDataToList(body);
    scenes()->BeginLoadAdvImages(8, 0);
}

void CLNetWorkManager::OnJoinReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    manager->AddJsonDataToList(body);
    manager->setvLastJoinData(body);
    if (manager->getnBuildPveAtOnce() != 1) {
        manager->BeginLoadAdvImages(10, 0);
        return;
    }
    // A repeat from inside a stage: the pictures are in already, the new stage replaces the old at once.
    manager->ChangeToNewScene(CLScene_PveScene);
}

void CLNetWorkManager::OnWealthReply(const Json::Value& body)
{
    UserInfo* user = profile();
    if (!user) {
        engine::logWarning("dispatch: money update before any login reply; ignored");
        return;
    }
    // The wire's names cross the profile's: "jetton" is the money, "moneys" the card currency.
    user->setMoneys(asIntModestyle(memberOf(body, "jetton")));
    user->setJetton(asIntModestyle(memberOf(body, "moneys")));
    // The city, the shelves and the PvP lobby show both balances, read from the profile.
    if (!HandToScene(CLScene_MainScene, CMD_WEALTH_REPLY, body) && !HandToScene(CLScene_ShelfScene, CMD_WEALTH_REPLY, body))
        HandToScene(CLScene_PvpScene, CMD_WEALTH_REPLY, body);
}

// ---------------------------------------------------------------- PvP lobby and matching

void CLNetWorkManager::OnPk1HallReply(const Json::Value& body)
{
    // A hall list while the lobby shows (a second answer) only renews its halls.
    if (HandToScene(CLScene_PvpScene, CMD_PK1_HALL_REPLY, body))
        return;
    // The first one opens the PvP scene: it is kept until the new lobby takes it, which happens at
    // once when the pictures are there already, or once the preload has finished.
    CLSceneManager* manager = scenes();
    manager->AddJsonDataToList(body);
    manager->BeginLoadAdvImages(CMD_PK1_HALL_REPLY, 0);
}

void CLNetWorkManager::OnPk1RoomsReply(const Json::Value& body)
{
    std::vector<int> goods;
    forEachValue(memberOf(body, "gdsno"), [&](const Json::Value& v) {
        if (goods.size() < CLSceneManager::kGoodsListSize)
            goods.push_back(asIntModestyle(v));
    });
    scenes()->SetGoodsList(goods);
    HandToScene(CLScene_PvpScene, CMD_PK1_ROOMS_REPLY, body);
}

void CLNetWorkManager::OnPk1JoinReply(const Json::Value& body)
{
    HandToScene(CLScene_PvpScene, CMD_PK1_JOIN_REPLY, body);
}

void CLNetWorkManager::OnPk1CancelReply(const Json::Value& body)
{
    HandToScene(CLScene_PvpScene, CMD_PK1_CANCEL_REPLY, body);
}

void CLNetWorkManager::OnPk1Pair(const Json::Value& body)
{
    if (!RunningSceneIs(CLScene_PvpScene))
        return;
    // The duel is built from the stored push once the rival was shown.
    scenes()->AddJsonDataToList(body);
    HandToScene(CLScene_PvpScene, CMD_PK1_PAIR, body);
}

void CLNetWorkManager::OnPk1RankingListReply(const Json::Value& body)
{
    if (!HandToScene(CLScene_PvpScene, CMD_PK1_RANKINGLIST_REPLY, body))
        engine::logInfo("%s", kNotMainScene);
}

// ---------------------------------------------------------------- PvP state

void CLNetWorkManager::OnPk1EquipReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    // The server's answer is the equipped state: whatever it leaves out is taken off (entries stay,
    // at 0, as every taken-off item's does).
    manager->TakeOffAllStatus();
    for (const char* key : {"card1", "card2", "card3"}) {
        const int no = asIntModestyle(memberOf(body, key));
        if (no != 0)
            manager->AddUcardStatusMap(no, no);
    }
    for (const char* key : {"prop1", "prop2"}) {
        const int no = asIntModestyle(memberOf(body, key));
        if (no != 0)
            manager->AddUpropStatusMap(no, no);
    }
    const int role = asIntModestyle(memberOf(body, "role"));
    if (role != 0)
        manager->AddUroleStatusMap(role, role);
    manager->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnPk1BackpackReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    manager->ClearUcardList();
    manager->ClearUpropList();
    manager->ClearUroleList();
    fillList<UcardInfo>(memberOf(body, "ucard"), [&](std::unique_ptr<UcardInfo> r) { manager->AddUcardInfoToList(std::move(r)); });
    fillList<UpropInfo>(memberOf(body, "uprop"), [&](std::unique_ptr<UpropInfo> r) { manager->AddUpropInfoToList(std::move(r)); });
    fillList<UroleInfo>(memberOf(body, "urole"), [&](std::unique_ptr<UroleInfo> r) { manager->AddUroleInfoToList(std::move(r)); });
    manager->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnPk1Pass(const Json::Value& body)
{
    scenes()->setnDirect(body.isMember("direct") ? 1 : 0);
    // The duel layer shows the result, directly or after the roulette.
    HandToScene(CLScene_PvpScene, CMD_PK1_PASS, body);
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnUseRoleReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    manager->setnPvpRoleIndex(asIntModestyle(memberOf(body, "index")));
    manager->setnPvpRoleId(asIntModestyle(memberOf(body, "role")));
    // "me" is true for the role's owner; a number is read as well.
    const Json::Value& me = memberOf(body, "me");
    manager->setnPvpRoleMe(me.isBool() ? (me.asBool() ? 1 : 0) : (asIntModestyle(me) != 0 ? 1 : 0));
    engine::logInfo("角色技能触发%i", manager->getnPvpRoleId());
    // The lucky cat's skill shows on the own question at once; the others wait for the rival's turn.
    if (manager->getnPvpRoleId() == kRetryRole) {
        HandToScene(CLScene_PvpScene, CMD_PK1_USEPROLE_REPLY, body);
        manager->SetWaitNetLayer(false);
    }
}

// ---------------------------------------------------------------- profile, gifts, prizes

void CLNetWorkManager::OnUpplyInfoReply(const Json::Value& body)
{
    if (UserInfo* user = profile()) {
        if (body.isMember("username"))
            user->setsUsername(asStringModeStyle(body["username"]));
        if (body.isMember("mphone"))
            user->setsPhone(asStringModeStyle(body["mphone"]));
        if (body.isMember("memail"))
            user->setsEmail(asStringModeStyle(body["memail"]));
    }
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnPeckOfGifts(const Json::Value& body)
{
    scenes()->AddJsonDataToList(body);
    // The list may come after the city was built: an open gift bag shows it then.
    HandToScene(CLScene_MainScene, CMD_PECKOFGIFTS_REPLY, body);
}

void CLNetWorkManager::OnPrizeShowReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    const Json::Value& openflg = memberOf(body, "openflg");
    manager->setnOpenflg(openflg.isNull() || asIntModestyle(openflg) != 0 ? 1 : 0);
    manager->ClearPrizeList();
    fillList<PrizeInfo>(memberOf(body, "prize"), [&](std::unique_ptr<PrizeInfo> r) { manager->AddPrizeInfoToList(std::move(r)); });
    // FIXME: the stamp bar opens here once it exists.
    manager->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnPrizeExchangeReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    if (body.isMember("excnum"))
        manager->setnExcnum(asIntModestyle(body["excnum"]));
    if (body.isMember("excflg"))
        manager->setnExcflg(asIntModestyle(body["excflg"]));
    manager->SetWaitNetLayer(false);
}

// ---------------------------------------------------------------- achievements and backpack

void CLNetWorkManager::OnAchieveReach(const Json::Value& body)
{
    forEachValue(memberOf(body, "achno"), [](const Json::Value& v) {
        const int no = asIntModestyle(v);
        if (no != 0)
            scenes()->AddAchieveInfoToList(no, 0);
    });
}

void CLNetWorkManager::OnAchieveList(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    int offered = 0;
    forEachValue(memberOf(body, "achno"), [&](const Json::Value& v) {
        if (offered++ < 3)
            manager->AddUserAchiInfo(asIntModestyle(v));
    });
    HandToScene(CLScene_MainScene, CMD_ACHIEVE_LIST, body);
    forEachValue(memberOf(body, "nogetno"), [&](const Json::Value& v) {
        manager->AddAchieveInfoToList(asIntModestyle(v), 1);
    });
}

void CLNetWorkManager::OnBackpackReply(const Json::Value& body)
{
    if (UserInfo* user = profile())
        user->initUserCardInfo(body);
    CLSceneManager* manager = scenes();
    const int kind = RunningSceneKind();
    if (kind != CLScene_PvpScene && manager->getbOPenBack() && kind != CLScene_MainScene)
        engine::logInfo("%s", kNotMainScene);
    // FIXME: on the city the backpack layer opens here (and clears bOPenBack) once it exists.
    manager->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnCardComposeReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    if (body.isMember("newno"))
        manager->setnSuccCardNo(asIntModestyle(body["newno"]));
    CheckMainScene();
    // FIXME: the compounding page's CardHeCallBack joins with the backpack.
    manager->SetWaitNetLayer(false);
}

// ---------------------------------------------------------------- messages

void CLNetWorkManager::OnNormalBroadcast(const Json::Value& body)
{
    std::string news;
    forEachValue(memberOf(body, "news"), [&](const Json::Value& item) {
        const std::string text = asStringModeStyle(memberOf(item, "text"));
        if (text.empty())
            return;
        if (!news.empty())
            news += "        ";
        news += text;
    });
    scenes()->setsNormalNews(news);
}

void CLNetWorkManager::OnRealBroadcast(const Json::Value& body)
{
    auto record = std::make_unique<MessageInfo>();
    record->initWithJson(body);
    scenes()->AddMessageInfoToList(std::move(record));
}

void CLNetWorkManager::OnNewMessageSend(const Json::Value& body)
{
    if (!body.isMember("count")) {
        // Handled as 507, the message box's system page, which comes with the message box.
        return;
    }
    if (asIntModestyle(body["count"]) <= 0)
        return;
    if (!HandToScene(CLScene_MainScene, CMD_NEWMESSAGE_SEND, body))
        scenes()->setbNewMessage(true);
}

void CLNetWorkManager::OnSysChat(const Json::Value& /*body*/)
{
    // Logged by the router.
}

// ---------------------------------------------------------------- scene checks

bool CLNetWorkManager::CheckMainScene()
{
    if (RunningSceneIs(CLScene_MainScene))
        return true;
    engine::logInfo("%s", kNotMainScene);
    return false;
}

void CLNetWorkManager::OnMainSceneReply(const Json::Value& body)
{
    const int msgid = asIntModestyle(memberOf(body, "msgid"));
    if (CheckMainScene())
        HandToScene(CLScene_MainScene, msgid, body);
    scenes()->SetWaitNetLayer(false);
}

// ---------------------------------------------------------------- the quiz stage

void CLNetWorkManager::OnAnswerReply(const Json::Value& body)
{
    HandToScene(CLScene_PveScene, CMD_Answer_REPLY, body);
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnPveRoundEnd(const Json::Value& body)
{
    if (HandToScene(CLScene_PveScene, CMD_PVEROUNDEND, body)) {
        const int newlevel = asIntModestyle(memberOf(body, "newlevel"));
        if (newlevel > 0)
            scenes()->setnShopLock(saturatingAdd(newlevel, 1));
    }
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnRemoveTimeReply(const Json::Value& body)
{
    // On the shelves the shop manager's stage opens; on a stage (the offer after a lost
    // shop-manager fight) the stage does the same.
    if (!HandToScene(CLScene_ShelfScene, CMD_REMOVETIME_REPLY, body))
        HandToScene(CLScene_PveScene, CMD_REMOVETIME_REPLY, body);
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnPlyAchieveReply(const Json::Value& /*body*/)
{
    // Asking for the achievements leaves the PvP lobby behind, so its room list goes. The reply is
    // not one of the city's checked replies: another scene only skips the layer, with no error line.
    scenes()->ClearPvpRoomList();
    // FIXME: on the city the achievements layer (z 1, tag 1005) opens here once it exists.
}

void CLNetWorkManager::OnPveUsePropReply(const Json::Value& body)
{
    if (!HandToScene(CLScene_PveScene, CMD_PVE_USEPROP_REPLY, body))
        engine::logInfo("%s", kNotPveScene);
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnDirectPassReply(const Json::Value& body)
{
    if (HandToScene(CLScene_PveScene, CMD_DIRECTPASS_REPLY, body)) {
        if (body.isMember("newlevel"))
            scenes()->setnShopLock(saturatingAdd(asIntModestyle(body["newlevel"]), 1));
    }
    scenes()->SetWaitNetLayer(false);
}

void CLNetWorkManager::OnGiftMemoryReply(const Json::Value& body)
{
    CLSceneManager* manager = scenes();
    if (body.isMember("giftmemory"))
        manager->setiCleanNeedNum(asIntModestyle(body["giftmemory"]));
    if (RunningSceneIs(CLScene_ShelfScene) || RunningSceneIs(CLScene_PveScene)) {
        const int shelf = manager->getiShopManNo();
        if (engine::Node* offer = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_CoolDownOffer, shelf)) {
            offer->setAnchorPoint(engine::Vec2(0, 0));
            offer->setPosition(0, 0);
            manager->getpRunningScene()->addChild(offer, 100, 100);
        }
    }
    manager->SetWaitNetLayer(false);
}
