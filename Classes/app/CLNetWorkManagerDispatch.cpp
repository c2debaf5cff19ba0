// The dispatch step: one received body per frame, from the queue into the game.
#include "app/CLNetWorkManager.h"

#include "app/CLSceneManager.h"
#include "app/CLTopLayerScene.h"
#include "Common/CLChangeString.h"
#include "Common/DlgLayerBtnB.h"
#include "Common/TiShiLayer.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/Log.h"

#include <set>

using namespace protocol;

namespace {

// Tags of screens of the running scene that the central error handling looks at.
constexpr int kPvpReadyLayerTag = 4436;
constexpr int kPvpBackButtonTag = 321; // the lobby's back button while a hall is open
constexpr int kRookieStepPvpRoom = 3;  // the novice step after the first room was joined

// The replies and pushes after whose handling the wait overlay goes, whether or not their screen
// is shown (a reply for a screen that is gone must not leave the player behind the overlay).
const std::set<int>& hidesWaitNumbers()
{
    static const std::set<int> numbers = {
        CMD_Answer_REPLY, CMD_PVEROUNDEND, CMD_REMOVETIME_REPLY, CMD_PVE_USEPROP_REPLY, CMD_DIRECTPASS_REPLY,
        CMD_GIFTMEMORY_REPLY, CMD_PK1_ROOMS_REPLY, CMD_PK1_JOIN_REPLY, CMD_PK1_QUESTION, CMD_PK1_USEPROP,
        CMD_PK1_EQUIP_REPLY, CMD_PK1_USECARD, CMD_PK1_CANCEL_REPLY, CMD_PK1_BACKPACK_REPLY,
        CMD_PK1_RANKINGLIST_REPLY, CMD_PK1_PASS, PK1_PROP_START, CMD_UPPLYINFO_REPLY,
        CMD_DRAW_PECKOFGIFTS_REPLY, CMD_PRIZESHOW_REPLY, CMD_PRIZEEXCHANGE_REPLY, CMD_EXCHANGECONFIRM_REPLY,
        CMD_PRIZEINFO_REPLY, CMD_SENDPHONE_REPLY, CMD_SENDCHECKCODE_REPLY, CMD_PLYACHIEVE_REPLY,
        CMD_ACHIEVE_GET_REPLY, CMD_BACKPACK_REPLY, CMD_CARDCOMPOSE_REPLY, CMD_SHOPSHOW_REPLY, CMD_SHOPBUY_REPLY,
        CMD_RMBBUYCARD_REPLY, CMD_PK1_SUBMITED, CMD_PAYORDER_REPLY, CMD_PAYORDER_OK_REPLY,
        CMD_USER_WAPLOGIN_REPLY, CMD_SGN_MONTH_REPLY, CMD_SGN_SUBMIT_REPLY, CMD_SGN_PRIZES_REPLY,
        CMD_SGN_GIFTINFO_REPLY, CMD_MESSAGELIST_REPLY, CMD_ASK_MESSAGE_SREPLY};
    return numbers;
}

} // namespace

void CLNetWorkManager::RecvNetMessage()
{
    WatchConnection();
    // The step works on the connection it read from, even if a handler replaces the current one.
    const engine::RefPtr<CClientSocket> socket = pClientSocket;
    if (!socket)
        return;
    // 1. The oldest command; an empty one stands for a frame that carried nothing usable.
    RecvCommand* command = socket->getRecvCommand();
    if (!command)
        return;
    if (command->getSize() == 0) {
        socket->removeRecvCommand();
        return;
    }
    // The body is copied and the command leaves the queue now: nothing below reads the queue, and
    // a handler that reconnects must not have the new connection's first message taken instead.
    const std::string text(command->getData(), command->getSize());
    socket->removeRecvCommand();
    DispatchBody(text);
}

void CLNetWorkManager::DispatchBody(const std::string& text)
{
    // 2. Parse; a body that is not a JSON object is dropped.
    Json::Value body;
    std::string error;
    if (!parseJsonText(text, body, &error) || !body.isObject()) {
        engine::logWarning("dispatch: dropped a body of %zu bytes that is not a JSON object: %s", text.size(),
                           error.empty() ? "not an object" : error.c_str());
        return;
    }

    // 3. The gateway's answer carries the game server's address.
    // Dispatch goes on with the same object: without "msgid" it is number 0, which no route has,
    // but a non-zero "result" is still handled as any other error.
    if (body.isMember("url") && body.isMember("port"))
        ApplyGatewayReply(body);

    // 4. and 5. Route a success; handle an error code centrally.
    const int result = asIntModestyle(memberOf(body, "result"));
    const int msgid = asIntModestyle(memberOf(body, "msgid"));
    if (msgid == ConnectionWatch::kLoginReplyMsgid)
        m_connectionWatch.Answered(ConnectionWatch::Awaited::LoginReply);
    engine::logDebug(" result  %d", result);
    if (result == 0)
        RouteMessage(msgid, body);
    else
        HandleErrorCode(msgid, result, body);
}

void CLNetWorkManager::ApplyGatewayReply(const Json::Value& body)
{
    m_connectionWatch.Answered(ConnectionWatch::Awaited::GatewayReply);
    JsonDataManager* data = JsonDataManager::shardJDManager();
    data->setsLoginUrl(asStringModeStyle(body["url"]));
    data->setnLoginPort(asIntModestyle(body["port"]));
    bGatewayAnswered = true;
    engine::logInfo("session: the gateway names the game server %s:%d", data->getsLoginUrl().c_str(),
                    data->getnLoginPort());
    if (!RunningSceneIs(CLScene_TopLayer))
        return;
    if (auto* login = dynamic_cast<CLTopLayerScene*>(CLSceneManager::sharedSceneManager()->getpRunningScene()))
        login->StartGame();
}

void CLNetWorkManager::RouteMessage(int msgid, const Json::Value& body)
{
    const std::map<int, Route>& routes = GetRoutes();
    const auto it = routes.find(msgid);
    if (it == routes.end()) {
        engine::logInfo("dispatch: message %d is not in the catalogue; dropped", msgid);
        return;
    }
    // The styled text is only made when the line is going to be written.
    if (engine::Log::getLevel() <= engine::LogLevel::Info)
        engine::logInfo("dispatch: %d %s %s", msgid, it->second.name, writeStyledJson(WithoutSecrets(body)).c_str());
    if (it->second.handler)
        (this->*(it->second.handler))(body);
    // A new-message push without "count" is the message box's system page (507).
    const bool asSystemPage = msgid == CMD_NEWMESSAGE_SEND && !body.isMember("count");
    if (HidesWaitOverlay(msgid) || asSystemPage)
        CLSceneManager::sharedSceneManager()->SetWaitNetLayer(false);
}

bool CLNetWorkManager::HidesWaitOverlay(int msgid)
{
    return hidesWaitNumbers().count(msgid) != 0;
}

bool CLNetWorkManager::EndsSceneChange(int msgid)
{
    // The requests whose replies start a scene change through the picture preload, and the reply
    // numbers that an error answer carries for them.
    switch (msgid) {
    case CMD_SHELFS:
    case CMD_SHELFS_REPLY:
    case CMD_JOIN:
    case CMD_JOIN_REPLY:
    case CMD_PK1_HALL:
    case CMD_PK1_HALL_REPLY: return true;
    default: return false;
    }
}

void CLNetWorkManager::HandleErrorCode(int msgid, int result, const Json::Value& body)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    bool handled = true;
    switch (result) {
    case result::kMoneyShort: ShowTip("玩家金额不足"); break;
    case result::kOverLimit: ShowTip("数量超过限制"); break;
    case result::kNoStamp: ShowTip("没有印花"); break;
    case result::kStampsShort:
        ShowTip(CLChangeString::sharedChangeString()->GetChangeString("StampNotEnough"));
        PointAtPvpBackButton();
        break;
    case result::kCodeSpent: ShowTip("兑换码已经失效或已使用"); break;
    case result::kPhoneTaken:
        ShowTip("手机号已被其他玩家使用");
        // FIXME: the personal-info layer (tag 2003) gets phoneNo once that screen exists.
        break;
    case result::kShelfLocked: ShowTip(CLChangeString::sharedChangeString()->GetChangeString("ShelfLocked")); break;
    case result::kShopManagerClosed:
        ShowTip(CLChangeString::sharedChangeString()->GetChangeString("ShopManLocked"));
        break;
    // A refused payment order or confirmation says why; the buy layer stays for another try.
    case result::kOrderUnknown: ShowTip(CLChangeString::sharedChangeString()->GetChangeString("OrderUnknown")); break;
    case result::kOrderNotPaid: ShowTip(CLChangeString::sharedChangeString()->GetChangeString("OrderNotPaid")); break;
    case result::kNotForRealMoney:
        ShowTip(CLChangeString::sharedChangeString()->GetChangeString("NotForRealMoney"));
        break;
    case result::kTooManyOrders: ShowTip(CLChangeString::sharedChangeString()->GetChangeString("TooManyOrders")); break;
    default: handled = IsDuelReply(msgid); break;
    }
    if (handled) {
        manager->SetWaitNetLayer(false);
        // A refused request that was to open the next scene ends its wait: the doors open and the
        // player stays where they were.
        if (EndsSceneChange(msgid))
            manager->CancelSceneChange();
    }

    engine::Node* parent = manager->getpParentNode();
    if (!handled && manager->getnPair() != 1 && parent && !parent->getChildByTag(kDialogTag)) {
        manager->SetWaitNetLayer(false);
        // The dialog leads to a new login, which builds the city anew: nothing pending stays.
        manager->CancelSceneChange();
        ShowSysMessageDialog();
    }
    engine::logInfo("This is recv data is errorCode:%d!!!!!!!!", result);

    CLSceneLayer* running = manager->getpRunningScene();
    if (msgid == CMD_PK1_JOIN_REPLY && running && running->getChildByTag(kPvpReadyLayerTag)) {
        engine::logInfo(" Has no Rival......");
        // The refused join closes the waiting layer at once (the lobby reads "result").
        HandToScene(CLScene_PvpScene, msgid, body);
    }
    if (msgid == CMD_PK1_PAIR)
        engine::logInfo(" Pair Failed......");
}

void CLNetWorkManager::PointAtPvpBackButton()
{
    // A refused room at novice step 3 leads the player back out of the hall.
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    if (manager->getisRookiePlayer() != kRookieStepPvpRoom)
        return;
    CLSceneLayer* running = manager->getpRunningScene();
    engine::Node* ready = running ? running->getChildByTag(kPvpReadyLayerTag) : nullptr;
    if (engine::Node* back = ready ? ready->getChildByTag(kPvpBackButtonTag) : nullptr)
        manager->SetNoviceGuidelines(back, 1, "");
}

void CLNetWorkManager::ShowSysMessageDialog()
{
    engine::Node* parent = CLSceneManager::sharedSceneManager()->getpParentNode();
    if (!parent)
        return;
    CLChangeString* strings = CLChangeString::sharedChangeString();
    DlgLayerBtnB* dialog = DlgLayerBtnB::createBtn(strings->GetChangeString("quxiao"), strings->GetChangeString("queren"),
                                                   strings->GetChangeString("SysMessage"));
    if (!dialog) {
        engine::logError("dispatch: the server message dialog could not be made");
        return;
    }
    dialog->pRightBtn->setClickHandler(this, &CLNetWorkManager::reconnectOk);
    parent->addChild(dialog, kDialogZOrder, kDialogTag);
}

void CLNetWorkManager::ShowTip(const std::string& text)
{
    if (!TiShiLayer::create(text))
        engine::logWarning("dispatch: tip \"%s\" not shown: there is no game layer", text.c_str());
}

int CLNetWorkManager::RunningSceneKind()
{
    return CLSceneManager::sharedSceneManager()->GetRunningSceneKind();
}

bool CLNetWorkManager::RunningSceneIs(int kind)
{
    return RunningSceneKind() == kind;
}

bool CLNetWorkManager::HandToScene(int kind, int msgid, const Json::Value& body)
{
    if (!RunningSceneIs(kind))
        return false;
    CLSceneManager::sharedSceneManager()->getpRunningScene()->OnNetMessage(msgid, body);
    return true;
}
