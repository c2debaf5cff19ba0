// A stamp's details for the stamp examination (request 87, reply 88): the stamps the player holds
// of it, where silver ones drop (any quiz shelf may carry a stamp question: shelf 1 is named) and
// the duel hall whose goods hold it (where gold ones are won).
#include "GameSession.h"

#include "Halls.h"
#include "Log.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>

namespace server {

using namespace protocol;

void GameSession::onPrizeInfo(const Json::Value& req, std::vector<Json::Value>& out)
{
    int stampNo = 0;
    // The duel result and the message box send "No", the prize catalogue "no".
    if (!wire::readWholeNumber(req, "No", stampNo))
        (void)wire::readWholeNumber(req, "no", stampNo);
    if (!m_ctx.data.stamp(stampNo)) {
        SLOG("session %lld: details of no stamp (%d) asked for", static_cast<long long>(userNo()), stampNo);
        out.push_back(error(CMD_PRIZEINFO, result::kBadRequest));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PRIZEINFO_REPLY;
    reply["result"] = result::kOk;
    reply["no"] = stampNo;
    auto held = m_player->stamps.find(stampNo);
    reply["yh1"] = held == m_player->stamps.end() ? 0 : held->second.silver;
    reply["yh2"] = held == m_player->stamps.end() ? 0 : held->second.gold;
    reply["shelfno"].append(1);
    for (const Hall& hall : m_ctx.halls->halls())
        if (std::find(hall.goods.begin(), hall.goods.end(), stampNo) != hall.goods.end())
            reply["hallno"] = hall.no;
    reply["site"] = "";
    reply["excterminal"] = Json::Value(Json::arrayValue);
    reply["exccode"] = Json::Value(Json::arrayValue);
    out.push_back(reply);
}

} // namespace server
