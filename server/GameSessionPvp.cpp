// The duel lobby's requests of a game session: the hall list (301), entering the lobby (47), a
// hall's rooms (31), joining a room and cancelling the wait (33, 44), the duel backpack (48), the
// loadout (39) and the ranking list (50). The matching itself is the Matchmaker's.
#include "GameSession.h"

#include "Duels.h"
#include "HallLedger.h"
#include "Halls.h"
#include "Loadouts.h"
#include "Log.h"
#include "Matchmaker.h"
#include "Ranking.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace server {

using namespace protocol;

// Lists the halls in button order, each with the goods it still offers today. The two calls before
// the reply take the player out of waiting, pairing and duel, so asking for this list is never a
// mere read.
void GameSession::onHalls(std::vector<Json::Value>& out)
{
    // The lobby handlers dereference these pointers without a check, so the context must hold all
    // three before a request arrives here.
    assert(m_ctx.halls && m_ctx.ledger && m_ctx.matchmaker);
    // Entering the duel scene ends whatever the player still waited for or was paired in; a duel
    // still running is given up.
    m_ctx.matchmaker->leave(userNo(), m_seat);
    m_ctx.duels->forfeit(userNo());
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PK1_HALL_REPLY;
    reply["result"] = result::kOk;
    reply["halls"] = Json::Value(Json::arrayValue);
    // The position in the array picks the button, not the number: the second entry carries hall 3
    // and the third hall 2. The order holds only 1 to 5, so hall() cannot return nullptr here.
    for (int hallNo : Halls::kButtonOrder) {
        const Hall* hall = m_ctx.halls->hall(hallNo);
        Json::Value e(Json::objectValue);
        e["no"] = hallNo;
        e["num"] = m_ctx.ledger->openCount(*hall, m_ctx.nowMs());
        reply["halls"].append(e);
    }
    out.push_back(reply);
}

// Makes the same two calls as onHalls but answers nothing, hence no `out`. A change to how a
// player is taken out of a wait or a duel belongs in both.
void GameSession::onEnterLobby()
{
    // The lobby is built anew (after a duel, or on entering): nothing is waited for any more.
    // The client handles no reply to this request.
    m_ctx.matchmaker->leave(userNo(), m_seat);
    m_ctx.duels->forfeit(userNo());
}

void GameSession::onRooms(const Json::Value& req, std::vector<Json::Value>& out)
{
    int hallNo = 0;
    // An unreadable number and a number outside the halls both end as nullptr, so one check
    // refuses both.
    const Hall* hall = wire::readWholeNumber(req, "no", hallNo) ? m_ctx.halls->hall(hallNo) : nullptr;
    if (!hall) {
        SLOG("session %lld: rooms of no hall asked for", static_cast<long long>(userNo()));
        out.push_back(error(CMD_PK1_ROOMS, result::kBadRequest));
        return;
    }
    // This holds only for the moment of the request; onPvpJoin asks the ledger again, because the
    // last good may be won while the player looks at the rooms.
    if (m_ctx.ledger->openCount(*hall, m_ctx.nowMs()) <= 0) {
        out.push_back(error(CMD_PK1_ROOMS, result::kHallClosed));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PK1_ROOMS_REPLY;
    reply["result"] = result::kOk;
    reply["no"] = hallNo;
    reply["grooms"] = Json::Value(Json::arrayValue);
    for (int roomNo : hall->rooms) {
        Json::Value room(Json::objectValue);
        room["rno"] = roomNo;
        // room() needs no null check: the Halls constructor takes hall->rooms and its room table
        // from the same numbers.
        room["yinhua"] = m_ctx.halls->room(roomNo)->stampsNeeded;
        reply["grooms"].append(room);
    }
    reply["gdsno"] = Json::Value(Json::arrayValue);
    for (int stampNo : hall->goods)
        reply["gdsno"].append(stampNo);
    out.push_back(reply);
}

// Adds gold and silver over all stamp numbers: 3 gold and 2 silver of one stamp plus 4 silver of
// another make 9. The sum runs in 64 bits and is capped at INT_MAX, so a huge collection cannot
// wrap to a negative count and fail the room's demand.
int GameSession::stampsHeld() const
{
    int64_t held = 0;
    for (const auto& [no, count] : m_player->stamps)
        held += static_cast<int64_t>(count.gold) + count.silver;
    return static_cast<int>(std::min<int64_t>(held, INT_MAX));
}

// Checks in turn the room, the hall's remaining goods, a running duel, the matchmaker's state and
// the stamps held; the player reaches join() only after passing all of them. The first failure
// decides the answer.
void GameSession::onPvpJoin(const Json::Value& req, std::vector<Json::Value>& out)
{
    int roomNo = 0;
    const Room* room = wire::readWholeNumber(req, "rno", roomNo) ? m_ctx.halls->room(roomNo) : nullptr;
    if (!room) {
        SLOG("session %lld: join of no room refused", static_cast<long long>(userNo()));
        out.push_back(error(CMD_PK1_JOIN, result::kBadRequest));
        return;
    }
    if (m_ctx.ledger->openCount(*m_ctx.halls->hall(room->hallNo), m_ctx.nowMs()) <= 0) {
        out.push_back(error(CMD_PK1_JOIN, result::kHallClosed));
        return;
    }
    Matchmaker& matchmaker = *m_ctx.matchmaker;
    // A running duel is known to Duels and a pairing to the matchmaker, so both are asked; the
    // client gets the same code for either.
    if (m_ctx.duels->inDuel(userNo())) {
        out.push_back(error(CMD_PK1_JOIN, result::kAlreadyPaired));
        return;
    }
    switch (matchmaker.stateOf(userNo())) {
    case Matchmaker::State::Waiting: out.push_back(error(CMD_PK1_JOIN, result::kAlreadyWaiting)); return;
    case Matchmaker::State::Paired: out.push_back(error(CMD_PK1_JOIN, result::kAlreadyPaired)); return;
    case Matchmaker::State::Free: break;
    }
    // Holding exactly the number asked is enough: of a room that needs 10, a player with 9 is
    // turned away and one with 10 goes on. This is no error reply: the result is kOk and "pair"
    // carries the refusal.
    if (stampsHeld() < room->stampsNeeded) {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = CMD_PK1_JOIN_REPLY;
        reply["result"] = result::kOk;
        reply["pair"] = 2; // the room asks for more stamps than the player holds
        out.push_back(reply);
        return;
    }
    Contender me;
    me.userNo = userNo();
    me.seat = m_seat;
    me.name = m_player->username;
    me.picture = m_player->picture;
    // Copies only as many entries as both sides have, so a profile with fewer achievements leaves
    // the remaining ones at their initial value and a longer one is cut.
    for (size_t k = 0; k < me.achievements.size() && k < m_player->achievements.size(); ++k)
        me.achievements[k] = m_player->achievements[k];
    me.place = m_ctx.ranking->placeOf(userNo());
    (void)matchmaker.join(std::move(me), roomNo, m_ctx.nowMs());
    // No reply now: push 46 comes with the rival, or reply 34 when none comes in time.
}

// Only a player who is still waiting can cancel. Once a rival is found or the duel runs, the
// answer is kAlreadyPaired, and the pairing stays as it is.
void GameSession::onPvpCancel(std::vector<Json::Value>& out)
{
    Matchmaker& matchmaker = *m_ctx.matchmaker;
    if (m_ctx.duels->inDuel(userNo())) {
        out.push_back(error(CMD_PK1_CANCEL, result::kAlreadyPaired));
        return;
    }
    switch (matchmaker.stateOf(userNo())) {
    case Matchmaker::State::Free: out.push_back(error(CMD_PK1_CANCEL, result::kNotWaiting)); return;
    case Matchmaker::State::Paired: out.push_back(error(CMD_PK1_CANCEL, result::kAlreadyPaired)); return;
    case Matchmaker::State::Waiting: break;
    }
    (void)matchmaker.cancel(userNo());
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PK1_CANCEL_REPLY;
    reply["result"] = result::kOk;
    out.push_back(reply);
}

// Sorts the held items into cards, duel props and roles. The first matching kind wins, and an
// article of no such kind is left out of the reply.
void GameSession::onPvpBackpack(std::vector<Json::Value>& out)
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PK1_BACKPACK_REPLY;
    reply["result"] = result::kOk;
    reply["ucard"] = Json::Value(Json::arrayValue);
    reply["uprop"] = Json::Value(Json::arrayValue);
    reply["urole"] = Json::Value(Json::arrayValue);
    for (auto [no, count] : m_player->items) {
        // A number without an article and a count of zero or less are both skipped, so neither
        // shows up as an empty slot.
        const Article* a = m_ctx.data.article(no);
        if (!a || count <= 0)
            continue;
        Json::Value e(Json::objectValue);
        e["No"] = no;
        // The count travels as a string ("3", not 3), while "No" stays a number.
        e["Number"] = std::to_string(count);
        if (loadouts::isCard(*a)) {
            reply["ucard"].append(e);
        } else if (loadouts::isDuelProp(*a)) {
            reply["uprop"].append(e);
        } else if (loadouts::isRole(*a)) {
            e["limit"] = 0; // roles are held for good
            reply["urole"].append(e);
        }
    }
    out.push_back(reply);
}

// Reads the wanted loadout, checks that the player holds it, stores it if it differs, and answers
// with what loadouts::equipped() makes of the player. Accepted or refused, the reply carries the
// equipped set.
void GameSession::onEquip(const Json::Value& req, std::vector<Json::Value>& out)
{
    // A refusal says what stays equipped, so the client can show the truth.
    const auto refuse = [&](int code) {
        Json::Value reply = error(CMD_PK1_EQUIP, code);
        loadouts::write(loadouts::equipped(*m_player, m_ctx.data), reply);
        out.push_back(reply);
    };
    Loadout wanted;
    // `code` keeps the first failure: checkHeld() runs only on a loadout that was read in full.
    int code = loadouts::read(req, wanted);
    if (code == result::kOk)
        code = loadouts::checkHeld(wanted, *m_player, m_ctx.data);
    if (code != result::kOk) {
        SLOG("session %lld: loadout refused (%d)", static_cast<long long>(userNo()), code);
        refuse(code);
        return;
    }
    // Asking for the loadout already worn skips the database write and still gets the kOk reply.
    if (!(wanted == m_player->loadout)) {
        // The change goes into a copy that is handed to commit(); writing to m_player directly
        // would make refuse() report a loadout that was not stored.
        Player next = *m_player;
        next.loadout = wanted;
        if (!commit(next, [&](Player& p) { return m_ctx.store.setLoadout(p.userNo, p.loadout); })) {
            refuse(result::kStorage);
            return;
        }
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PK1_EQUIP_REPLY;
    reply["result"] = result::kOk;
    loadouts::write(loadouts::equipped(*m_player, m_ctx.data), reply);
    out.push_back(reply);
}

// Passes the player's own number and name to rows(), which builds the whole array.
void GameSession::onRankingList(std::vector<Json::Value>& out)
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PK1_RANKINGLIST_REPLY;
    reply["result"] = result::kOk;
    reply["ranking"] = m_ctx.ranking->rows(userNo(), m_player->username);
    out.push_back(reply);
}

} // namespace server
