/*
 * Holds the connection to the server and carries a session from the gateway request through login
 * to loss and reconnect. Requests are turned into wire text and queued on the current socket; the
 * two whose answers have a time limit are also announced to m_connectionWatch. Losses found by a
 * failed request, the keep-alive or the watch lead to one reconnect dialog, whose button runs
 * reconnectOk. That method asks the gateway again or logs in again, depending on bGatewayAnswered.
 * The dialog's tag on the parent node is the shared sign that a dialog is already up.
 */
#include "app/CLNetWorkManager.h"

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "Common/DlgLayerBtnA.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "net/CLHostBridge.h"

#include "engine/Log.h"
#include "protocol/SecretFields.h"

#include <algorithm>

#include <chrono>
#include <cinttypes>
#include <cstdio>

using namespace protocol;

CLNetWorkManager* CLNetWorkManager::shardNetWorkManager()
{
    // Made on first use and not deleted, so the raw this given to the dialog's button as click
    // target stays valid.
    static CLNetWorkManager* instance = new CLNetWorkManager();
    return instance;
}

void CLNetWorkManager::resetForTests()
{
    if (pClientSocket)
        pClientSocket->Release();
    pClientSocket.reset();
    bReconnect = false;
    bFirstLogin = true;
    bHasConnectLS = false;
    bGatewayAnswered = false;
    // A fresh watch also forgets a reply that was still awaited.
    m_connectionWatch = ConnectionWatch();
}

// ---------------------------------------------------------------- connection

bool CLNetWorkManager::Connect(const std::string& host, int port)
{
    // The old connection is closed and its threads are joined, not only dropped: they would
    // otherwise run on until the peer hangs up, holding a socket and a queue nobody reads.
    if (pClientSocket)
        pClientSocket->Release();
    // The new socket takes the old one's place before it is known to connect. After a failed
    // Connect the old connection is gone as well, and IsDisconnecting asks the new socket.
    pClientSocket = CClientSocket::create();
    if (!pClientSocket)
        return false;
    return pClientSocket->Connect(host.c_str(), port);
}

bool CLNetWorkManager::IsDisconnecting() const
{
    return !pClientSocket || pClientSocket->IsDisconnecting();
}

// ---------------------------------------------------------------- sending

void CLNetWorkManager::SendGatWayMessage()
{
    if (!pClientSocket) {
        engine::logWarning("session: no connection for the gateway request");
        return;
    }
    // The gateway request is plain text, not JSON, so it goes round SendNetMessage.
    const std::string text = kGatewayRequest;
    if (!pClientSocket->sendCommand(text.data(), static_cast<int>(text.size()))) {
        engine::logError("session: the gateway request could not be queued");
        return;
    }
    engine::logInfo("session: gateway request sent (access)");
    // Set only once the request is queued; otherwise the watch would time a reply to something
    // that was not sent.
    m_connectionWatch.Expect(ConnectionWatch::Awaited::GatewayReply);
}

bool CLNetWorkManager::SendNetMessage(int msgid, Json::Value& body)
{
    if (!pClientSocket) {
        engine::logWarning("session: request %d not sent: there is no connection", msgid);
        return false;
    }
    // A member can be set only on an object, so null, an array or a plain value is replaced by an
    // empty object and its content is dropped. The caller's own body is changed, here and by
    // "msgid"; the const overload works on a copy.
    if (!body.isObject())
        body = Json::Value(Json::objectValue);
    body["msgid"] = msgid;
    const std::string text = writeWireJson(body);
    if (!pClientSocket->sendCommand(text.data(), static_cast<int>(text.size()))) {
        engine::logError("session: request %d not sent: %zu bytes do not fit in a frame", msgid, text.size());
        return false;
    }
    // True means queued, not delivered.
    return true;
}

bool CLNetWorkManager::SendRequest(int msgid, const Json::Value& body)
{
    if (SendNetMessage(msgid, body))
        return true;
    ReConnectNoti();
    return false;
}

void CLNetWorkManager::JumpSendMessage()
{
    if (!pClientSocket)
        return;
    // The 2 is the length of kKeepAlive, "{}", and has to change with it.
    if (!pClientSocket->sendCommand(kKeepAlive, 2))
        engine::logError("session: the keep-alive could not be queued");
}

Json::Value CLNetWorkManager::BuildLogonReq()
{
    JsonDataManager* data = JsonDataManager::shardJDManager();
    CLHostBridge* host = CLHostBridge::sharedHostBridge();
    const std::string& session = host->getsChannelSession();

    Json::Value req(Json::objectValue);
    // Without a device id the current time in milliseconds stands in, so the value differs from
    // one login request to the next.
    req["deviceid"] = host->getsDeviceId().empty() ? getCurrentTime() : host->getsDeviceId();
    req["os"] = "Android";
    req["network"] = host->getnNetworkType();
    req["client"] = host->getsClientText();
    req["agentuid"] = !data->getsQihuAgentUId().empty() ? data->getsQihuAgentUId() : host->getsChannelUid();
    req["agentsession"] = session;
    if (!session.empty()) {
        // "agentclass" is sent only along with a channel session, and only for platforms 1 to 3;
        // otherwise the member is absent, not empty.
        switch (data->getnPlatformId()) {
        case 1: req["agentclass"] = "360"; break;
        case 2: req["agentclass"] = "MIUI"; break;
        case 3: req["agentclass"] = "WDJ"; break;
        default: break;
        }
    }
    std::string userid;
    std::string password;
    // A channel account logs in by its session; the local account file is for guests only.
    if (!session.empty() || !CheckHasAccountRecord(userid, password)) {
        userid.clear();
        password.clear();
    }
    req["userid"] = userid;
    req["password"] = password;
    return req;
}

void CLNetWorkManager::LogonReq()
{
    Json::Value req = BuildLogonReq();
    // req is not const, so the overload that writes into it is chosen and the logged copy below
    // shows "msgid" too. A failure is only logged; no dialog is offered from here.
    if (!SendNetMessage(CMD_LOGIN, req))
        return;
    engine::logInfo("session: login request %s", writeWireJson(WithoutSecrets(req)).c_str());
    m_connectionWatch.Expect(ConnectionWatch::Awaited::LoginReply);
}

// ---------------------------------------------------------------- account

bool CLNetWorkManager::CheckHasAccountRecord(std::string& userid, std::string& password)
{
    JsonDataManager* data = JsonDataManager::shardJDManager();
    if (!data->ReadAccountRecord(userid, password))
        return false;
    // More than a check: a record that was found also becomes the current account in
    // JsonDataManager. On failure the stored values stay as they were.
    data->setsPlayerAccount(userid);
    data->setsPlayerPasswoed(password);
    return true;
}

// ---------------------------------------------------------------- loss and reconnect

void CLNetWorkManager::ReConnectNoti()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    engine::Node* parent = manager->getpParentNode();
    if (!parent) {
        engine::logWarning("session: the connection is gone, but there is no game layer to say so");
        return;
    }
    // Several callers may report the same loss, so a dialog already up ends the call before any
    // overlay is touched.
    if (parent->getChildByTag(kDialogTag))
        return;
    // The wait overlay goes before the dialog is made, so it is down even if making the dialog
    // fails.
    manager->SetWaitNetLayer(false);
    // The reconnect leads to a new login, which builds the city anew: a pending scene change ends
    // and the doors open, so the dialog is never under them.
    manager->CancelSceneChange();
    CLChangeString* strings = CLChangeString::sharedChangeString();
    DlgLayerBtnA* dialog = DlgLayerBtnA::createBtn(strings->GetChangeString("queren"),
                                                   strings->GetChangeString("noconnectReq"));
    if (!dialog) {
        engine::logError("session: the reconnect dialog could not be made");
        return;
    }
    dialog->pOkBtn->setClickHandler(this, &CLNetWorkManager::reconnectOk);
    dialog->pOkBtn->setName("ok"); // scripted runs press it by its path
    parent->addChild(dialog, kDialogZOrder, kDialogTag);
    engine::logInfo("session: the connection is gone; reconnect dialog shown");
}

void CLNetWorkManager::OnKeepAliveLost()
{
    engine::Node* parent = CLSceneManager::sharedSceneManager()->getpParentNode();
    if (parent && parent->getChildByTag(kDialogTag)) {
        // A dialog is already up (the reconnect dialog, or the "SysMessage" dialog, which shares
        // its tag). No second one; the keep-alive looks again in 20 s, so a dismissed "SysMessage"
        // dialog cannot leave the player without a way back.
        engine::logInfo("session: the connection is gone while a dialog is shown; checking again later");
        // The timer has stopped itself by now, so the later look happens only if it is started
        // again here.
        if (CLRealGameLayer* game = CLRealGameLayer::current())
            game->StartJumpNetWork();
        return;
    }
    ReConnectNoti();
}

void CLNetWorkManager::WatchConnection()
{
    // The watch only judges; closing the socket is done here. The loss then goes through
    // OnKeepAliveLost and not straight to ReConnectNoti, so that an open "SysMessage" dialog does
    // not swallow it: the keep-alive is started again in that case.
    const ConnectionWatch::Verdict verdict = m_connectionWatch.Check(pClientSocket.get());
    if (verdict == ConnectionWatch::Verdict::Healthy)
        return;
    engine::logWarning("session: %s; the connection is closed", ConnectionWatch::Describe(verdict));
    pClientSocket->Disconnect();
    OnKeepAliveLost();
}

void CLNetWorkManager::reconnectOk(engine::Node* /*sender*/)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // The dialog must go first. If Connect fails below, ReConnectNoti returns at once while a
    // child with this tag exists, and the player would get no new dialog.
    if (engine::Node* parent = manager->getpParentNode())
        parent->removeChildByTag(kDialogTag, true);
    // Each path below hides this overlay again before it returns; a new path must do the same.
    manager->SetWaitNetLayer(true);
    JsonDataManager* data = JsonDataManager::shardJDManager();
    if (!bGatewayAnswered) {
        // The gateway was never reached, so the address is still the gateway's: ask it again rather
        // than send a login request to it.
        manager->SetWaitNetLayer(false);
        if (!Connect(data->getsLoginUrl(), data->getnLoginPort())) {
            engine::logError("gateway Connect Login Server is error");
            ReConnectNoti();
            return;
        }
        SendGatWayMessage();
        // This path leaves bReconnect as it was and sends no login request: the gateway's answer
        // has to come first.
        return;
    }
    if (!Connect(data->getsLoginUrl(), data->getnLoginPort())) {
        engine::logError("Connect Login Server is error");
        // After a failed Connect the player gets the same dialog again, so each press is one
        // attempt and there is no automatic retry.
        manager->SetWaitNetLayer(false);
        ReConnectNoti();
        return;
    }
    // Set before the login request goes out, so it already holds when the reply is handled.
    bReconnect = true;
    // The keep-alive timer stops itself on a loss, so the new connection needs it started again.
    if (CLRealGameLayer* game = CLRealGameLayer::current())
        game->StartJumpNetWork();
    manager->SetWaitNetLayer(false);
    LogonReq();
}

// ---------------------------------------------------------------- helpers

std::string CLNetWorkManager::getCurrentTime()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // A 64-bit number takes at most 20 characters with its sign, so 32 bytes are enough.
    char text[32];
    std::snprintf(text, sizeof text, "%lli", millis);
    return text;
}

// Rebuilds the value from the bottom up and leaves the original alone. If "password" is listed,
// {"a":1,"list":[{"password":"x"}]} becomes {"a":1,"list":[{}]}. Array elements keep their number
// and order, and plain values come back unchanged.
Json::Value CLNetWorkManager::WithoutSecrets(const Json::Value& body)
{
    // Nested objects and arrays are cleaned too: a secret is a secret wherever it sits.
    if (body.isArray()) {
        Json::Value copy(Json::arrayValue);
        for (const Json::Value& element : body)
            copy.append(WithoutSecrets(element));
        return copy;
    }
    if (!body.isObject())
        return body;
    Json::Value copy(Json::objectValue);
    for (const std::string& name : body.getMemberNames()) {
        // Names must match exactly, including case. A listed member is dropped with everything
        // below it, whatever its type.
        const bool secret = std::any_of(protocol::kSecretFields.begin(), protocol::kSecretFields.end(),
                                        [&name](const char* field) { return name == field; });
        if (!secret)
            copy[name] = WithoutSecrets(body[name]);
    }
    return copy;
}
