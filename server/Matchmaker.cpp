/*
 * Keeps a queue of waiters per room and turns them into pairings, with a bot for a player who has
 * waited long enough if the settings allow it. Joining only queues the player and marks the room;
 * matchWaiting later pairs the marked rooms, and expire handles waiters whose time is up. Three
 * indexes must agree: the queues, the room of each waiter and the pairing of each player.
 * Deliveries can call back into this class, so the indexes are brought up to date before anything
 * is sent.
 */
#include "Matchmaker.h"

#include "FrameReader.h"
#include "Log.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <cstdlib>

namespace server {

using namespace protocol;

Matchmaker::Matchmaker(Settings settings, NicknameDrawer& names, Deliver deliver)
    : m_settings(settings)
    , m_names(names)
    , m_deliver(std::move(deliver))
{
}

Matchmaker::State Matchmaker::stateOf(int64_t userNo) const
{
    if (m_pairOf.count(userNo))
        return State::Paired;
    return m_waitingRoom.count(userNo) ? State::Waiting : State::Free;
}

bool Matchmaker::join(Contender who, int roomNo, int64_t nowMs)
{
    // One place at a time: a player who waits in another room or is paired is refused.
    if (stateOf(who.userNo) != State::Free)
        return false;
    // Uses `who` before it is moved into the queue on the next line.
    m_waitingRoom[who.userNo] = roomNo;
    m_rooms[roomNo].push_back({ std::move(who), nowMs });
    m_joinedRooms.insert(roomNo);
    return true;
}

void Matchmaker::removeWaiter(int64_t userNo)
{
    auto at = m_waitingRoom.find(userNo);
    if (at == m_waitingRoom.end())
        return;
    std::deque<Waiter>& queue = m_rooms[at->second];
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->who.userNo == userNo) {
            queue.erase(it);
            break;
        }
    }
    // Erased last, because the queue above is found through this entry.
    m_waitingRoom.erase(at);
}

bool Matchmaker::cancel(int64_t userNo)
{
    // A paired player cannot cancel; the pairing ends through leave or endPairing.
    if (stateOf(userNo) != State::Waiting)
        return false;
    removeWaiter(userNo);
    return true;
}

// Acts only when the seat matches as well as the player, so a departure from one seat does not
// remove a wait or pairing the same player holds from another.
void Matchmaker::leave(int64_t userNo, uint64_t seat)
{
    auto waiting = m_waitingRoom.find(userNo);
    if (waiting != m_waitingRoom.end()) {
        for (const Waiter& w : m_rooms[waiting->second])
            if (w.who.userNo == userNo && w.who.seat == seat) {
                // This erases from the queue being looped over, so the loop must be left at once.
                removeWaiter(userNo);
                return;
            }
        return;
    }
    const Pairing* pairing = pairingOf(userNo);
    if (!pairing)
        return;
    const Contender& side = pairing->first.userNo == userNo ? pairing->first : pairing->second;
    if (side.seat == seat)
        endPairing(pairing->id);
}

// The pointer leads into m_pairings and is invalid once the pairing ends; null when the player has
// none.
const Pairing* Matchmaker::pairingOf(int64_t userNo) const
{
    auto it = m_pairOf.find(userNo);
    if (it == m_pairOf.end())
        return nullptr;
    auto pairing = m_pairings.find(it->second);
    return pairing == m_pairings.end() ? nullptr : &pairing->second;
}

void Matchmaker::endPairing(uint64_t pairingId)
{
    auto it = m_pairings.find(pairingId);
    // An id that is already gone is ignored, so ending a pairing twice does no harm.
    if (it == m_pairings.end())
        return;
    m_pairOf.erase(it->second.first.userNo);
    // A bot was never entered in m_pairOf, so for a bot pairing this line erases nothing.
    m_pairOf.erase(it->second.second.userNo);
    m_pairings.erase(it);
}

Json::Value Matchmaker::pairPush(const Contender& rival)
{
    Json::Value push(Json::objectValue);
    push["msgid"] = CMD_PK1_PAIR;
    push["result"] = result::kOk;
    Json::Value& opponent = push["opponent"];
    opponent["name"] = rival.name;
    opponent["sculpture"] = rival.picture;
    for (size_t k = 0; k < rival.achievements.size(); ++k)
        opponent["achieve" + std::to_string(k + 1)] = rival.achievements[k];
    // A head picture too big for one frame would lose the whole push: the default head instead.
    if (FrameReader::encode(wire::write(push)).empty()) {
        SLOG("matching: the head picture of player %lld does not fit push 46; the default head is shown", static_cast<long long>(rival.userNo));
        // `opponent` refers into `push`, so this changes the message that is returned.
        opponent["sculpture"] = "";
    }
    return push;
}

void Matchmaker::pair(int roomNo, Waiter first, Waiter second, int64_t nowMs)
{
    Pairing p;
    p.id = m_nextPairing++;
    p.roomNo = roomNo;
    p.first = std::move(first.who);
    p.second = std::move(second.who);
    p.pairedMs = nowMs;
    m_waitingRoom.erase(p.first.userNo);
    m_waitingRoom.erase(p.second.userNo);
    m_pairOf[p.first.userNo] = p.id;
    m_pairOf[p.second.userNo] = p.id;
    // The pairing stands before anything is sent: a delivery that closes a connection ends it.
    const uint64_t seats[2] = { p.first.seat, p.second.seat };
    // Crossed on purpose: each side is sent the other's data. Seats, pushes and id are all taken
    // before `p` is moved into the map.
    Json::Value pushes[2] = { pairPush(p.second), pairPush(p.first) };
    const uint64_t id = p.id;
    m_pairings.emplace(p.id, std::move(p));
    m_deliver(seats[0], pushes[0]);
    m_deliver(seats[1], pushes[1]);
    announce(id, nowMs);
}

void Matchmaker::announce(uint64_t pairingId, int64_t nowMs)
{
    // A delivery that closed a connection has ended the pairing already: nothing to announce.
    auto it = m_pairings.find(pairingId);
    if (it != m_pairings.end() && m_onPaired) {
        // A copy, because the callback may end the pairing and destroy the stored one.
        const Pairing copy = it->second;
        m_onPaired(copy, nowMs);
    }
}

void Matchmaker::pairWithBot(int roomNo, Waiter first, int64_t nowMs)
{
    Pairing p;
    p.id = m_nextPairing++;
    p.roomNo = roomNo;
    p.first = std::move(first.who);
    p.pairedMs = nowMs;
    // Counts down, so each bot gets its own number. The number also goes into the seed, which
    // makes bots differ under one settings seed.
    const int64_t botNo = m_nextBot--;
    p.bot.emplace(botNo, m_names.draw(p.first.name), m_settings.seed ^ (0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(-botNo)));
    p.second.userNo = botNo;
    p.second.name = p.bot->name();
    // The bot takes the player's own place, so the two stand level.
    p.second.place = p.first.place;
    m_waitingRoom.erase(p.first.userNo);
    m_pairOf[p.first.userNo] = p.id;
    SLOG("matching: player %lld waited %d s in room %d and meets the bot \"%s\"", static_cast<long long>(p.first.userNo),
        m_settings.botWaitSeconds, roomNo, p.second.name.c_str());
    const uint64_t seat = p.first.seat;
    const Json::Value push = pairPush(p.second);
    const uint64_t id = p.id;
    m_pairings.emplace(p.id, std::move(p));
    m_deliver(seat, push);
    announce(id, nowMs);
}

void Matchmaker::matchWaiting(int64_t nowMs)
{
    std::set<int> rooms;
    // Emptying the set first means that a join made during a delivery marks its room for the next
    // call. A lone waiter left over is looked at again when someone else joins the room.
    rooms.swap(m_joinedRooms);
    for (int roomNo : rooms) {
        std::deque<Waiter>& queue = m_rooms[roomNo];
        while (queue.size() >= 2) {
            // The longest waiter first, with the closest place; ties to the one who came first.
            const int place = queue.front().who.place;
            // Index 0 is the longest waiter, so the search starts with 1 as the first candidate.
            // With place 10 in front and 14, 7, 13 behind, the distances are 4, 3, 3 and the 7 is
            // taken; the strict comparison leaves the tie with the earlier one.
            size_t best = 1;
            for (size_t i = 2; i < queue.size(); ++i)
                if (std::abs(queue[i].who.place - place) < std::abs(queue[best].who.place - place))
                    best = i;
            Waiter first = std::move(queue.front());
            Waiter second = std::move(queue[best]);
            // The rear entry goes first; popping the front before it would shift `best` by one.
            queue.erase(queue.begin() + static_cast<long>(best));
            queue.pop_front();
            pair(roomNo, std::move(first), std::move(second), nowMs);
        }
    }
}

bool Matchmaker::botDue() const
{
    // A wait of 0 or less turns bots off, and so does one that is not shorter than the time-out.
    return m_settings.botWaitSeconds > 0 && m_settings.botWaitSeconds < m_settings.timeoutSeconds;
}

int64_t Matchmaker::deadlineOf(const Waiter& w) const
{
    // With a bot wait of 20 s and a time-out of 60 s, a player who joined at 5000 ms is due at
    // 25000 ms; without bots, at 65000 ms.
    return w.sinceMs + 1000LL * (botDue() ? m_settings.botWaitSeconds : m_settings.timeoutSeconds);
}

void Matchmaker::expire(int64_t nowMs)
{
    for (auto& [roomNo, queue] : m_rooms) {
        // The queue is in the order of joining, so the first waiter is always due first.
        while (!queue.empty() && deadlineOf(queue.front()) <= nowMs) {
            Waiter w = std::move(queue.front());
            queue.pop_front();
            if (botDue()) {
                pairWithBot(roomNo, std::move(w), nowMs);
                continue;
            }
            // Removed from both indexes before the reply goes out, so the player already counts as
            // free if the delivery calls back.
            m_waitingRoom.erase(w.who.userNo);
            SLOG("matching: no rival came for player %lld in room %d within %d s", static_cast<long long>(w.who.userNo), roomNo,
                m_settings.timeoutSeconds);
            Json::Value reply(Json::objectValue);
            reply["msgid"] = CMD_PK1_JOIN_REPLY;
            reply["result"] = result::kOk;
            reply["pair"] = 1;
            m_deliver(w.who.seat, reply);
        }
    }
}

std::optional<int64_t> Matchmaker::nextDeadlineMs() const
{
    std::optional<int64_t> next;
    // The front waiter is the earliest of its room, so one look per queue is enough. Nothing is
    // returned when nobody waits.
    for (const auto& [roomNo, queue] : m_rooms)
        if (!queue.empty() && (!next || deadlineOf(queue.front()) < *next))
            next = deadlineOf(queue.front());
    return next;
}

} // namespace server
