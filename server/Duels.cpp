/*
 * Keeps each live duel in m_duels by pairing id, with m_byUser leading from a player to it. start
 * fills both; requests, closed connections and timers then change the duel and end in
 * settleMessages, which sends what the duel queued and, once it has ended, pays and removes it.
 * nextDeadlineMs tells when tick next has work.
 */
#include "Duels.h"

#include "Halls.h"
#include "Loadouts.h"
#include "Log.h"

#include "protocol/MessageCatalogue.h"

#include <chrono>

namespace server {

using namespace protocol;

namespace {

// Scrambles two numbers into one seed with the steps of splitmix64, so neighbouring pairing ids
// give unrelated seeds while the same pair gives the same seed again.
uint64_t mixSeed(uint64_t a, uint64_t b)
{
    uint64_t z = a + 0x9e3779b97f4a7c15ULL * (b + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

// Dereferences context.ranking and context.ledger, so both must be set before this runs; m_rewards
// keeps references, so they and the store must outlive this object.
Duels::Duels(GameContext& context, DuelSettings settings, Hooks hooks)
    : m_ctx(context)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_deck(context.data)
    , m_rewards(context.store, *context.ranking, *context.ledger, settings)
{
    const auto started = std::chrono::system_clock::now().time_since_epoch();
    m_keyPrefix = std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(started).count()) + "-";
}

std::string Duels::keyOf(uint64_t pairingId) const
{
    return m_keyPrefix + std::to_string(pairingId);
}

void Duels::start(const Pairing& pairing, int64_t nowMs)
{
    const Room* room = m_ctx.halls->room(pairing.roomNo);
    std::array<DuelSideSetup, 2> sides;
    const Contender* contenders[2] = { &pairing.first, &pairing.second };
    Running r;
    r.id = pairing.id;
    r.roomNo = pairing.roomNo;
    for (size_t s = 0; s < 2; ++s) {
        sides[s].userNo = contenders[s]->userNo;
        r.seats[s] = contenders[s]->seat;
        // Only the second side can be a bot. A player who is not connected at this moment keeps
        // the setup's default loadout.
        if (s == 1 && pairing.bot)
            sides[s].bot = *pairing.bot;
        else if (const Player* p = m_hooks.livePlayer(contenders[s]->userNo))
            sides[s].loadout = loadouts::equipped(*p, m_ctx.data);
    }
    const uint64_t seed = mixSeed(m_ctx.seed, pairing.id);
    // The payment's draws get a stream of their own, derived from the duel's seed, so they do not
    // depend on how the duel went.
    r.rng.seed(mixSeed(seed, 1));
    // The room's level is its hall's number: hall 1 asks one-star questions, hall 5 five-star ones.
    r.duel = std::make_unique<Duel>(m_settings, m_deck, m_ctx.data, room ? room->hallNo : 1, std::move(sides), seed, nowMs);
    for (size_t s = 0; s < 2; ++s)
        if (contenders[s]->userNo > 0)
            m_byUser[contenders[s]->userNo] = pairing.id;
    SLOG("duel %s: players %lld and %lld in room %d", keyOf(pairing.id).c_str(), static_cast<long long>(pairing.first.userNo),
        static_cast<long long>(pairing.second.userNo), pairing.roomNo);
    m_duels.emplace(pairing.id, std::move(r));
}

// The pointer holds while other duels come and go, as a map's nodes stay put, but settleMessages
// may erase this one, so callers must not touch it afterwards.
Duels::Running* Duels::runningOf(int64_t userNo)
{
    auto it = m_byUser.find(userNo);
    if (it == m_byUser.end())
        return nullptr;
    auto duel = m_duels.find(it->second);
    return duel == m_duels.end() ? nullptr : &duel->second;
}

void Duels::refreshDelays(Running& r)
{
    for (int s = 0; s < 2; ++s)
        if (!r.duel->isBot(s))
            r.duel->setDelay(s, m_hooks.oneWayDelayMs(r.duel->userOf(s)));
}

void Duels::settleMessages(Running& r)
{
    for (Duel::Message& m : r.duel->takeMessages())
        m_hooks.deliver(r.seats[static_cast<size_t>(m.side)], m.body);
    if (!r.duel->ended())
        return;
    const Room* room = m_ctx.halls->room(r.roomNo);
    const Hall* hall = m_ctx.halls->hall(room ? room->hallNo : 1);
    std::array<Player*, 2> live {};
    for (int s = 0; s < 2; ++s)
        if (!r.duel->isBot(s))
            live[static_cast<size_t>(s)] = m_hooks.livePlayer(r.duel->userOf(s));
    std::array<Json::Value, 2> pushes;
    const int64_t now = m_ctx.nowMs();
    // Only a failed payment counts an attempt. Failures one to four leave the duel in both maps,
    // so its players still count as in a duel; the fifth makes this test false, and the pushes go
    // out without a payment.
    if (!m_rewards.settle(*r.duel, keyOf(r.id), *hall, live, r.rng, now, pushes) && ++r.settleAttempts < kSettleAttempts) {
        r.retryAtMs = now + kSettleRetryMs; // the players wait for their result a little longer
        return;
    }
    for (int s = 0; s < 2; ++s) {
        if (r.duel->isBot(s))
            continue;
        m_hooks.deliver(r.seats[static_cast<size_t>(s)], pushes[static_cast<size_t>(s)]);
        // userOf reads the duel, so the index entries must go before the duel does.
        m_byUser.erase(r.duel->userOf(s));
    }
    m_duels.erase(r.id); // `r` is gone from here on
}

void Duels::submit(int64_t userNo, const Json::Value& request, std::vector<Json::Value>& out)
{
    Running* r = runningOf(userNo);
    int code = result::kNoDuel;
    if (r) {
        refreshDelays(*r);
        code = r->duel->submit(r->duel->sideOf(userNo), request, m_ctx.nowMs());
        settleMessages(*r);
    }
    // An accepted answer gets no reply here; what it causes goes out through settleMessages. The
    // code was copied before that call, which may have erased the duel.
    if (code != result::kOk) {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = CMD_PK1_SUBMIT;
        reply["result"] = code;
        out.push_back(reply);
    }
}

// Running the due timers can send messages and even end the duel, so playCard looks the duel up
// afresh.
int Duels::checkCard(int64_t userNo, int articleNo)
{
    Running* r = runningOf(userNo);
    if (!r)
        return result::kNoDuel;
    r->duel->tick(m_ctx.nowMs()); // a card phase that ran out is over before the card is judged
    const int code = r->duel->checkCard(r->duel->sideOf(userNo), articleNo);
    settleMessages(*r);
    return code;
}

void Duels::playCard(int64_t userNo, int articleNo)
{
    if (Running* r = runningOf(userNo)) {
        r->duel->playCard(r->duel->sideOf(userNo), articleNo, m_ctx.nowMs());
        settleMessages(*r);
    }
}

int Duels::checkProp(int64_t userNo, int articleNo)
{
    Running* r = runningOf(userNo);
    if (!r)
        return result::kNoDuel;
    refreshDelays(*r);
    r->duel->tick(m_ctx.nowMs());
    const int code = r->duel->checkProp(r->duel->sideOf(userNo), articleNo);
    settleMessages(*r);
    return code;
}

void Duels::useProp(int64_t userNo, int articleNo)
{
    if (Running* r = runningOf(userNo)) {
        r->duel->useProp(r->duel->sideOf(userNo), articleNo, m_ctx.nowMs());
        settleMessages(*r);
    }
}

void Duels::disconnected(int64_t userNo, uint64_t seat)
{
    Running* r = runningOf(userNo);
    if (!r)
        return;
    const int side = r->duel->sideOf(userNo);
    if (r->seats[static_cast<size_t>(side)] != seat)
        return; // another connection of the account: the duel's one is still there
    SLOG("duel %s: player %lld's connection closed; the duel is lost in %d s", keyOf(r->id).c_str(),
        static_cast<long long>(userNo), m_settings.disconnectGraceSeconds);
    r->duel->disconnected(side, m_ctx.nowMs());
    settleMessages(*r);
}

void Duels::forfeit(int64_t userNo)
{
    if (Running* r = runningOf(userNo)) {
        SLOG("duel %s: player %lld left the duel", keyOf(r->id).c_str(), static_cast<long long>(userNo));
        r->duel->forfeit(r->duel->sideOf(userNo), m_ctx.nowMs());
        settleMessages(*r);
    }
}

void Duels::tick()
{
    const int64_t now = m_ctx.nowMs();
    // Due ids are gathered first because settleMessages erases from m_duels, which would break a
    // loop over it.
    std::vector<uint64_t> due;
    for (const auto& [id, r] : m_duels) {
        // An ended duel waits for its payment retry, a running one for its own next deadline.
        const std::optional<int64_t> next = r.duel->ended() ? r.retryAtMs : r.duel->nextDeadlineMs();
        if (next && *next <= now)
            due.push_back(id);
    }
    for (uint64_t id : due) {
        auto it = m_duels.find(id);
        if (it == m_duels.end())
            continue;
        refreshDelays(it->second);
        it->second.duel->tick(now);
        settleMessages(it->second);
    }
}

// Gives the earliest time over all duels, chosen as in tick, or nothing when no duel waits for a
// time.
std::optional<int64_t> Duels::nextDeadlineMs() const
{
    std::optional<int64_t> next;
    for (const auto& [id, r] : m_duels) {
        const std::optional<int64_t> at = r.duel->ended() ? r.retryAtMs : r.duel->nextDeadlineMs();
        if (at && (!next || *at < *next))
            next = at;
    }
    return next;
}

} // namespace server
