// CLNetWorkManager: the session with the game server and the one entry for server messages.
//
// It owns the current connection (CClientSocket, one reference; replaced on every Connect), asks the
// gateway for the game server's address, sends the login request with the channel's and the
// device's identity, keeps the connection alive, offers the reconnect dialog when the connection is
// gone, and is the single way to send a request (SendNetMessage). RecvNetMessage, called once per
// frame by the persistent game layer, takes one received body, answers the gateway, handles a
// non-zero "result" centrally and otherwise routes the message by its number through the routing
// table (CLNetWorkManagerRoutes.cpp lists every number with its handler).
//
// Singleton (shardNetWorkManager, created on first use, never destroyed). Frame-loop only; the
// connection's own threads touch nothing here but the connection's queues.
//
// Contracts worth knowing:
// - Connect closes the previous connection and joins its threads (Release) before replacing it, so
//   nothing of it runs on and its queue cannot be read by mistake later.
// - A dispatch step removes its command from the connection it was taken from, even when a handler
//   replaced the connection on the way (the new connection's first message is never lost).
// - No secret reaches a log line: every body is logged through WithoutSecrets, which leaves out the
//   members of the one list of secret fields (the password, the channel's session, ...).
// - The gateway's answer and the login reply must come within ConnectionWatch::kReplyTimeLimit;
//   a late or impossible reply, or a connection its peer broke, brings the reconnect dialog at once.
// - A message meant for the running scene reaches it through CLSceneLayer::OnNetMessage, once the
//   row's scene kind is checked here; the scenes the session builds come from CLScreenRegistry.
#pragma once

#include "net/CClientSocket.h"
#include "net/ConnectionWatch.h"

#include "protocol/MessageCatalogue.h"

#include "engine/RefPtr.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CLSceneLayer;
class CLNetMessageTarget;

namespace engine {
class Node;
}

class CLNetWorkManager {
public:
    // Tags and z-orders of the nodes the session adds to the scene manager's parent node.
    static constexpr int kDialogTag = 11111;   // the reconnect dialog and the "SysMessage" dialog
    static constexpr int kDialogZOrder = 8;
    static constexpr const char* kGatewayRequest = "access\n";
    static constexpr const char* kKeepAlive = "{}";
    static constexpr const char* kBackMusic = "Sound/Sl_BackMusic.mp3";

    // One routed message: the body (an object with "msgid" and "result" 0) and its number.
    using Handler = void (CLNetWorkManager::*)(const Json::Value& body);
    struct Route {
        const char* name; // the catalogue name, for the log
        Handler handler;  // null: known, but nothing to do in this build (logged and removed)
    };

    static CLNetWorkManager* shardNetWorkManager();

    // ---- connection ----
    // Closes the previous connection (its threads joined), makes a new one, holds it and connects it.
    [[nodiscard]] bool Connect(const std::string& host, int port);
    CClientSocket* getpClientSocket() const { return pClientSocket.get(); }
    // True when there is no connection or it is gone.
    bool IsDisconnecting() const;

    // ---- sending ----
    void SendGatWayMessage();
    // Sets "msgid" of body to msgid and queues its wire form. False when there is no connection or
    // the body is too long for a frame (logged); the caller decides what the player sees then.
    [[nodiscard]] bool SendNetMessage(int msgid, Json::Value& body);
    [[nodiscard]] bool SendNetMessage(int msgid, const Json::Value& body)
    {
        Json::Value copy = body;
        return SendNetMessage(msgid, copy);
    }
    // Sends a request whose screen waits for the reply. When it cannot go, the connection counts as
    // lost at once: the reconnect dialog is offered (it hides the wait and loading overlays), so no
    // screen waits for a reply that will never come. False in that case.
    bool SendRequest(int msgid, const Json::Value& body);
    void JumpSendMessage();
    void LogonReq();
    // The login request as LogonReq sends it (without "msgid").
    Json::Value BuildLogonReq();

    // ---- account ----
    bool CheckHasAccountRecord(std::string& userid, std::string& password);

    // ---- loss and reconnect ----
    void ReConnectNoti();
    // The keep-alive timer found the connection gone (it has stopped itself).
    void OnKeepAliveLost();
    void reconnectOk(engine::Node* sender);
    // Once per frame, before the dispatch step: a reply that is late or can no longer come, or a
    // connection its peer broke, closes the connection and offers the reconnect dialog at once.
    void WatchConnection();
    ConnectionWatch& getConnectionWatch() { return m_connectionWatch; }

    // ---- receiving ----
    // One dispatch step (see CLNetWorkManagerDispatch.cpp).
    void RecvNetMessage();
    // Steps 2 to 5 of a dispatch step for one received body: parse, gateway, error code or route.
    void DispatchBody(const std::string& text);
    // The routing table: every message number the client knows, with its handler.
    static const std::map<int, Route>& GetRoutes();
    // Whether the wait overlay is hidden after message msgid was routed (with "result" 0).
    static bool HidesWaitOverlay(int msgid);
    // Whether an error answer to msgid ends a pending scene change (the shelves, a stage, the hall).
    static bool EndsSceneChange(int msgid);

    // ---- helpers ----
    // Milliseconds since 1970 as decimal text.
    static std::string getCurrentTime();
    // A copy of a body fit for the log: every member named in protocol::kSecretFields left out, at
    // any depth.
    static Json::Value WithoutSecrets(const Json::Value& body);

    bool getbReconnect() const { return bReconnect; }
    void setbReconnect(bool value) { bReconnect = value; }
    bool getbFirstLogin() const { return bFirstLogin; }
    void setbFirstLogin(bool value) { bFirstLogin = value; }
    // The gateway has named the game server; until then a reconnect asks the gateway again.
    bool getbGatewayAnswered() const { return bGatewayAnswered; }
    void setbGatewayAnswered(bool value) { bGatewayAnswered = value; }
    bool getbHasConnectLS() const { return bHasConnectLS; }
    void setbHasConnectLS(bool value) { bHasConnectLS = value; }

    // Back to the start state (tests only): no connection, flags as at creation.
    void resetForTests();

private:
    CLNetWorkManager() = default;

    // ---- dispatch parts ----
    void ApplyGatewayReply(const Json::Value& body);
    void HandleErrorCode(int msgid, int result, const Json::Value& body);
    void ShowSysMessageDialog();
    // At novice step 3 the hand (no text) on the PvP lobby's back button, when a hall is open.
    void PointAtPvpBackButton();
    void RouteMessage(int msgid, const Json::Value& body);
    void ShowTip(const std::string& text);
    static int RunningSceneKind();
    static bool RunningSceneIs(int kind);
    // Hands the message to the running scene when it is of that kind; false (nothing done) otherwise.
    static bool HandToScene(int kind, int msgid, const Json::Value& body);

    // ---- handlers (CLNetWorkManagerRoutes.cpp) ----
    void OnLoginReply(const Json::Value& body);        // 2
    void OnMyInfo(const Json::Value& body);            // 4
    void OnStoresReply(const Json::Value& body);       // 6
    void OnShelfsReply(const Json::Value& body);       // 8
    void OnJoinReply(const Json::Value& body);         // 10
    void OnPk1RoomsReply(const Json::Value& body);     // 32: the goods list, then the lobby
    void OnPk1JoinReply(const Json::Value& body);      // 34
    void OnPk1EquipReply(const Json::Value& body);     // 40
    void OnPk1CancelReply(const Json::Value& body);    // 45
    void OnPk1Pair(const Json::Value& body);           // 46: stored for the duel, then the lobby
    void OnPk1RankingListReply(const Json::Value& body); // 51: the PvP scene only
    void OnPk1HallReply(const Json::Value& body);      // 302: preload, then the PvP scene
    void OnPk1BackpackReply(const Json::Value& body);  // 49
    void OnPk1Pass(const Json::Value& body);           // 55
    void OnPk1DuelMessage(const Json::Value& body);    // 35, 38, 42, 56, 114: the duel layer
    // The duel's answers to its own requests (36, 38, 42): a refusal of one of them (a late answer,
    // a cooling item) ends the wait and the duel goes on, with no dialog.
    static bool IsDuelReply(int msgid);
    void OnUpplyInfoReply(const Json::Value& body);    // 58
    void OnPeckOfGifts(const Json::Value& body);       // 60
    void OnPrizeShowReply(const Json::Value& body);    // 82
    void OnPrizeExchangeReply(const Json::Value& body); // 84
    void OnAchieveReach(const Json::Value& body);      // 94
    void OnAchieveList(const Json::Value& body);       // 98
    void OnBackpackReply(const Json::Value& body);     // 102
    void OnCardComposeReply(const Json::Value& body);  // 104
    void OnUseRoleReply(const Json::Value& body);      // 112
    void OnWealthReply(const Json::Value& body);       // 119
    void OnNormalBroadcast(const Json::Value& body);   // 501
    void OnRealBroadcast(const Json::Value& body);     // 502
    void OnNewMessageSend(const Json::Value& body);    // 504
    void OnSysChat(const Json::Value& body);           // 30008
    // Replies for screens of the city (62, 86, 91, 93, 96, 162, 164, 166, 168,
    // 506, 891): the scene check and its log line, the city's OnNetMessage; hides the wait overlay, also for
    // the replies whose panels come later, so the city's menu never leaves it up.
    void OnMainSceneReply(const Json::Value& body);
    void OnAnswerReply(const Json::Value& body);       // 12
    void OnPveRoundEnd(const Json::Value& body);       // 20
    void OnRemoveTimeReply(const Json::Value& body);   // 22
    void OnPlyAchieveReply(const Json::Value& body);   // 93: the PvP room list goes; no scene check
    void OnPveUsePropReply(const Json::Value& body);   // 24: the PvE scene check
    void OnDirectPassReply(const Json::Value& body);   // 28
    void OnGiftMemoryReply(const Json::Value& body);   // 30
    // The shop and payments (CLNetWorkManagerShop.cpp).
    void OnShopShowReply(const Json::Value& body);     // 106: the shop panel opens
    void OnShopBuyReply(const Json::Value& body);      // 108: the shop, the balances, the holding
    void OnRmbBuyCard(const Json::Value& body);        // 110: the real-money catalogue opens
    void OnPayOrderReply(const Json::Value& body);     // 122: to the open shop's real-money buy layer
    void OnPayOrderOkReply(const Json::Value& body);   // 124: to the open shop, or logged
    // The open shop panel of the running scene as a message target, or null.
    static CLNetMessageTarget* OpenShopPanel();
    bool CheckMainScene();
    // A stamp's details (CLNetWorkManagerPrize.cpp).
    void OnPrizeInfoReply(const Json::Value& body);    // 88: the stamp examination outside the city
    void OnWapLoginReply(const Json::Value& body);     // 152: to the registered prize details panel

    engine::RefPtr<CClientSocket> pClientSocket;
    bool bReconnect = false;
    bool bFirstLogin = true;
    bool bHasConnectLS = false;
    bool bGatewayAnswered = false;
    ConnectionWatch m_connectionWatch;
};
