// The rows of the live duel that go to the PvP scene: the questions (35), the rival's answer (114),
// the question-card phase (56) and the answers to item uses (38, 42). The PvP scene keeps a first
// question that comes while its lobby is still shown and hands the rest to the duel layer; every
// one of them ends the wait for the server.
#include "app/CLNetWorkManager.h"

#include "app/CLSceneManager.h"
#include "data/JsonModeStyle.h"

#include "engine/Log.h"

using namespace protocol;

void CLNetWorkManager::OnPk1DuelMessage(const Json::Value& body)
{
    const int msgid = asIntModestyle(memberOf(body, "msgid"));
    if (!HandToScene(CLScene_PvpScene, msgid, body))
        engine::logInfo("dispatch: duel message %d outside the PvP scene; dropped", msgid);
    CLSceneManager::sharedSceneManager()->SetWaitNetLayer(false);
}

bool CLNetWorkManager::IsDuelReply(int msgid)
{
    return msgid == CMD_PK1_SUBMIT || msgid == CMD_PK1_USEPROP || msgid == CMD_PK1_USECARD;
}
