// The live duel's requests of a game session: an answer (36), a question card (41) and a prop
// (37). The duel itself is the Duels' and its Duel's; the session spends the item it owns, in the
// database, before the duel applies it and sends the replies.
#include "GameSession.h"

#include "Duels.h"
#include "Log.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <cassert>

namespace server {

using namespace protocol;

void GameSession::onDuelSubmit(const Json::Value& req, std::vector<Json::Value>& out)
{
    assert(m_ctx.duels);
    m_ctx.duels->submit(userNo(), req, out);
}

// Spends one of the player's items for the duel; 0, kNoneHeld or kStorage (nothing spent).
int GameSession::spendDuelItem(int articleNo)
{
    auto held = m_player->items.find(articleNo);
    if (held == m_player->items.end() || held->second <= 0)
        return result::kNoneHeld;
    Player next = *m_player;
    const int left = --next.items[articleNo];
    if (left <= 0)
        next.items.erase(articleNo);
    if (!commit(next, [&](Player& p) { return m_ctx.store.setItem(p.userNo, articleNo, left); }))
        return result::kStorage;
    return result::kOk;
}

void GameSession::onDuelCard(const Json::Value& req, std::vector<Json::Value>& out)
{
    assert(m_ctx.duels);
    int card = 0;
    int code = wire::readWholeNumber(req, "card", card) ? m_ctx.duels->checkCard(userNo(), card) : result::kBadRequest;
    if (code == result::kOk)
        code = spendDuelItem(card);
    if (code != result::kOk) {
        SLOG("session %lld: question card %d refused (%d)", static_cast<long long>(userNo()), card, code);
        out.push_back(error(CMD_PK1_USECARD_REQ, code));
        return;
    }
    m_ctx.duels->playCard(userNo(), card);
}

void GameSession::onDuelProp(const Json::Value& req, std::vector<Json::Value>& out)
{
    assert(m_ctx.duels);
    int prop = 0;
    int code = wire::readWholeNumber(req, "prop", prop) ? m_ctx.duels->checkProp(userNo(), prop) : result::kBadRequest;
    if (code == result::kOk)
        code = spendDuelItem(prop);
    if (code != result::kOk) {
        SLOG("session %lld: duel prop %d refused (%d)", static_cast<long long>(userNo()), prop, code);
        out.push_back(error(CMD_PK1_USEPROP_REQ, code));
        return;
    }
    m_ctx.duels->useProp(userNo(), prop);
}

} // namespace server
