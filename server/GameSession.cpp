/*
 * Answers one player's requests. handle() checks the text, lets only a login through until a
 * player is set, and passes each message to its handler, which appends replies and pushes to `out`
 * in sending order. A handler that changes the player edits a copy of m_player and gives it to
 * commit() with the store calls to make; the replies built afterwards read m_player again. A quiz
 * lives in m_stage: startStage() draws its questions, askNext() shows them one by one, onAnswer()
 * judges the one pending, and finishStage() works out the reward.
 */
#include "GameSession.h"

#include "Log.h"
#include "MessageNumber.h"
#include "NicknameDrawer.h"
#include "ShopCatalogue.h"
#include "StageStartLimit.h"
#include "Utf8Check.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace server {

using namespace protocol;

namespace {

// The effect code of a quiz prop: D1 adds time, D2 hides a wrong answer, D3 doubles the money of a
// passed stage (the server's effect), D4 has no effect. The data's class name wins when it is a code.
std::string propClass(const Article& a)
{
    if (a.className.size() == 2 && a.className[0] == 'D' && a.className[1] >= '1' && a.className[1] <= '4')
        return a.className;
    // Reached when the class name is not one of the four codes. Article 46 then counts as D1, and
    // an unlisted number such as 50 as D4, which is spent without an effect.
    switch (a.no) {
    case 45: return "D3";
    case 46: return "D1";
    case 47: return "D2";
    default: return "D4";
    }
}

// newcomerGifts() and onUseProp() share this test, so the props given to a newcomer are ones a
// stage accepts.
bool isQuizProp(const Article& a)
{
    return a.type == 2 && (a.propType == 1 || a.propType == 3);
}

// The pair is ordered: mix(3, 5) and mix(5, 3) start from different sums. The + 1 makes b = 0
// still add the constant once. All arithmetic is unsigned, so overflow wraps in a defined way.
uint64_t mix(uint64_t a, uint64_t b)
{
    // SplitMix64 step over the pair: stable across platforms, spreads nearby seeds apart.
    uint64_t z = a + 0x9e3779b97f4a7c15ULL * (b + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

// Keeps a reference to the context, which therefore has to outlive the session.
GameSession::GameSession(GameContext& context, uint64_t seat)
    : m_ctx(context)
    , m_seat(seat)
{
}

// The drawer gets a test instead of a list of names, so each candidate is checked against the
// store at the moment it is drawn.
std::string GameSession::newNickname()
{
    return m_ctx.nicknames->drawUnique([this](const std::string& name) { return m_ctx.store.usernameTaken(name); });
}

int GameSession::replyNumber(int msgid)
{
    if (!inMessageRange(msgid))
        return CMD_NONE; // a number the catalogue cannot hold has no reply number of its own
    switch (msgid) {
    case CMD_SENDPHONE: return CMD_SENDPHONE_REPLY;
    case CMD_PK1_CANCEL: // the few requests with even numbers are answered by the next number too
    case CMD_PK1_BACKPACK:
    case CMD_PK1_RANKINGLIST:
    case CMD_SENDCHECKCODE:
    case CMD_PLYACHIEVE: return msgid + 1;
    // An odd number gives the next one, 161 becoming 162; an even number not listed above is
    // echoed.
    default: return msgid % 2 == 1 ? msgid + 1 : msgid;
    }
}

// Every refusal is built here. It goes out under the number of the reply the client waits for, not
// under that of the request.
Json::Value GameSession::error(int msgid, int code)
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = replyNumber(msgid);
    reply["result"] = code;
    return reply;
}

// Seeds the generator from the context's seed, the player, the login count and a counter raised on
// each call. The same history therefore repeats the same draws, while each new stage gets its own.
// finishLogin() raises and stores `logins`, so a player who reconnects does not meet the last
// session's sequence again.
void GameSession::reseed()
{
    const uint64_t user = m_player ? static_cast<uint64_t>(m_player->userNo) : 0;
    const uint64_t logins = m_player ? static_cast<uint64_t>(m_player->logins) : 0;
    m_rng.seed(mix(mix(mix(m_ctx.seed, user), logins), static_cast<uint64_t>(++m_stageCount)));
}

void GameSession::handle(const Json::Value& request, std::vector<Json::Value>& out, Deferred* deferred)
{
    // Read before the text check, because a refusal of the text needs this number for its reply.
    const int msgid = requestMessageNumber(request);
    // Text is stored and sent on to other players inside JSON, so a request whose text is not
    // UTF-8 is refused whole. The log names the member, never its bytes.
    if (const std::optional<std::string> field = findNonUtf8Text(request)) {
        SLOG("session %lld: request %d refused: member \"%s\" is not UTF-8 text", static_cast<long long>(userNo()), msgid, field->c_str());
        out.push_back(error(msgid, result::kBadRequest));
        return;
    }
    // Login comes before the player check because it is the request that sets m_player. It is also
    // the only one that gets `deferred`.
    if (msgid == CMD_LOGIN) {
        onLogin(request, out, deferred);
        return;
    }
    // From here on m_player is set, and the handlers rely on that without testing it again. While
    // a deferred login waits for its hash, m_player is still empty, so other requests are refused
    // here too.
    if (!m_player) {
        SLOG("session: message %d before login refused", msgid);
        out.push_back(error(msgid, result::kNotLoggedIn));
        return;
    }
    switch (msgid) {
    case CMD_SHELFS: onShelves(request, out); return;
    case CMD_JOIN: onJoin(request, out); return;
    case CMD_Answer: onAnswer(request, out); return;
    case CMD_YINHUA: onStamp(request, out); return;
    case CMD_REMOVETIME: onRemoveTime(request, out); return;
    case CMD_PVE_USEPROP: onUseProp(request, out); return;
    case CMD_DIRECTPASS: onDirectPass(request, out); return;
    case CMD_GIFTMEMORY: onGiftMemory(request, out); return;
    case CMD_DRAW_PECKOFGIFTS: onClaimGifts(request, out); return;
    case CMD_BACKPACK: onBackpack(request, out); return;
    case CMD_SHOPSHOW: onShopShow(request, out); return;
    case CMD_SHOPBUY: onShopBuy(request, out); return;
    case CMD_PAYORDER: onPayOrder(request, out); return;
    case CMD_PAYORDER_OK: onPayOrderConfirm(request, out); return;
    case CMD_PRIZESHOW:
    case CMD_PLYACHIEVE:
    case CMD_SGN_MONTH:
    case CMD_MESSAGELIST: onEmptyList(msgid, request, out); return;
    case CMD_PK1_HALL: onHalls(out); return;
    // Takes no `out`, so this message adds no reply here.
    case CMD_PK1_ENTER: onEnterLobby(); return;
    case CMD_PK1_ROOMS: onRooms(request, out); return;
    case CMD_PK1_JOIN: onPvpJoin(request, out); return;
    case CMD_PK1_CANCEL: onPvpCancel(out); return;
    case CMD_PK1_BACKPACK: onPvpBackpack(out); return;
    case CMD_PK1_EQUIP: onEquip(request, out); return;
    case CMD_PK1_RANKINGLIST: onRankingList(out); return;
    case kMessageNumberOutOfRange:
        SLOG("session %lld: \"msgid\" is not a whole number from 0 to %d; refused", static_cast<long long>(userNo()), kHighestMessageNumber);
        out.push_back(error(msgid, result::kUnknownMessage));
        return;
    case CMD_PK1_SUBMIT: onDuelSubmit(request, out); return;
    case CMD_PK1_USECARD_REQ: onDuelCard(request, out); return;
    case CMD_PK1_USEPROP_REQ: onDuelProp(request, out); return;
    case CMD_PRIZEINFO: onPrizeInfo(request, out); return;
    default:
        SLOG("session %lld: unknown message %d", static_cast<long long>(userNo()), msgid);
        out.push_back(error(msgid, result::kUnknownMessage));
    }
}

// ---- login -------------------------------------------------------------------------------------

void GameSession::onLogin(const Json::Value& req, std::vector<Json::Value>& out, Deferred* deferred)
{
    // m_loginPending covers the time between handing the hash to a worker and `finish`. m_player
    // is still empty then, so without the flag a second login could start beside the first.
    if (m_player || m_loginPending) {
        SLOG("session %lld: second login on one connection refused", static_cast<long long>(userNo()));
        out.push_back(error(CMD_LOGIN, result::kNotAllowed));
        return;
    }
    const Rules& rules = m_ctx.world.rules();
    const std::string session = wire::readString(req, "agentsession");
    const std::string agentUid = wire::readString(req, "agentuid");
    const std::string userId = wire::readString(req, "userid");
    const std::string password = wire::readString(req, "password");

    // Runs the hashing here, or leaves it for a worker when the caller offers one.
    auto run = [&](std::function<void()> work, std::function<void(std::vector<Json::Value>&)> finish) {
        // With no Deferred both halves run at once and the replies are in `out` on return. With
        // one, onLogin returns without a reply. `work` may run on another thread, so it touches
        // only what it captured; `finish` uses the session and the store, so it must run after
        // `work` and on the event-loop thread.
        if (!deferred) {
            work();
            finish(out);
            return;
        }
        m_loginPending = true;
        deferred->work = std::move(work);
        // Holds a plain `this`, so the session must still exist when it runs. The flag is cleared
        // before the replies are made, which leaves the connection free to try again after a
        // refused login.
        deferred->finish = [this, finish = std::move(finish)](std::vector<Json::Value>& replies) {
            m_loginPending = false;
            finish(replies);
        };
    };

    // There are three ways in, tested in this order: a channel session, then no userid at all,
    // which creates a guest, then an account with its password. A request with a session text
    // never reaches the password check.
    if (!session.empty()) {
        const std::string channel = wire::readString(req, "agentclass");
        if (!m_ctx.trustChannelSessions) {
            SLOG("login: channel session for \"%.32s\" refused: channel sessions are not trusted (--trust-channel-sessions)", channel.c_str());
            out.push_back(error(CMD_LOGIN, result::kLoginRefused));
            return;
        }
        // The agentuid must have 1 to 127 bytes and the channel name at most 32; an empty channel
        // name is accepted.
        if (agentUid.empty() || agentUid.size() > 127 || channel.size() > 32) {
            out.push_back(error(CMD_LOGIN, result::kBadRequest));
            return;
        }
        // This way has no password to hash, so it finishes at once even when a Deferred was
        // offered.
        bool created = false;
        std::optional<Player> player = m_ctx.store.findOrCreateChannel(channel, agentUid, [this] { return newNickname(); },
            rules.newPlayerJetton, rules.newPlayerMoneys, created);
        finishLogin(std::move(player), created, std::string(), out);
        return;
    }
    if (userId.empty()) {
        // Both halves share this object: the work writes the hash into it and the finish inserts
        // the guest with it. The shared pointer keeps it alive after onLogin has returned.
        auto secret = std::make_shared<GuestSecret>();
        if (!PlayerStore::makeGuestSecret(*secret)) {
            out.push_back(error(CMD_LOGIN, result::kStorage));
            return;
        }
        const PasswordHasher& hasher = m_ctx.store.hasher();
        // The hasher is captured by reference, so the store that holds it has to outlive the work.
        run([secret, &hasher] { secret->hash = hasher.hash(secret->password, secret->salt); },
            [this, secret](std::vector<Json::Value>& replies) {
                const Rules& r = m_ctx.world.rules();
                // The nickname is drawn in this half, not in the work, because drawing it asks the
                // store.
                finishLogin(m_ctx.store.insertGuest(*secret, newNickname(), r.newPlayerJetton, r.newPlayerMoneys), true, secret->password,
                    replies);
            });
        return;
    }
    // A userid over 64 bytes or a password over 256 is not looked up at all and counts as an
    // unknown account.
    const std::optional<Credentials> credentials =
        userId.size() > 64 || password.size() > 256 ? std::nullopt : m_ctx.store.credentials(userId);
    // An unknown account takes the same way as a wrong password, through a worker and a hash of
    // the same cost (the store's decoy), so the time of the refusal does not tell which it was.
    const Credentials checked = credentials ? *credentials : m_ctx.store.decoy();
    // Kept apart from the result of the hash: a match against the decoy must not log anyone in, so
    // the finish requires both flags.
    const bool known = credentials.has_value();
    // Written by the work and read by the finish, which runs later; a local variable would be gone
    // by then.
    auto match = std::make_shared<bool>(false);
    const PasswordHasher& hasher = m_ctx.store.hasher();
    run([match, checked, password, &hasher] { *match = hasher.verify(password, checked.salt, checked.stored); },
        [this, match, known, checked, userId](std::vector<Json::Value>& replies) {
            if (!known || !*match) {
                SLOG(known ? "login: wrong password for account \"%.64s\"" : "login: refused for account \"%.64s\"", userId.c_str());
                replies.push_back(error(CMD_LOGIN, result::kLoginRefused));
                return;
            }
            // The player is loaded only once the password has matched. An empty result is turned
            // into a storage error by finishLogin().
            finishLogin(m_ctx.store.load(checked.userNo), false, std::string(), replies);
        });
}

// The common end of all three ways in: counts the login, credits paid orders, then sends the login
// reply followed by the pushes that fill the client's first screens. `newPassword` is empty except
// for a new guest, and an empty `player` means the store failed.
void GameSession::finishLogin(std::optional<Player> player, bool created, const std::string& newPassword, std::vector<Json::Value>& out)
{
    if (!player) {
        out.push_back(error(CMD_LOGIN, result::kStorage));
        return;
    }
    Player next = *player;
    ++next.logins;
    // Set before the commit and taken back if that fails. A login whose count could not be stored
    // thus leaves the session logged out, and the client may try again.
    m_player = *player;
    if (!commit(next, [&](Player& p) { return m_ctx.store.saveProfile(p); })) {
        m_player.reset();
        out.push_back(error(CMD_LOGIN, result::kStorage));
        return;
    }
    // Orders paid while the player was away are credited now; the replies below carry the balance.
    std::vector<Json::Value> creditPushes;
    (void)creditPaidOrders(creditPushes);
    // Bound after the commit and the credits, so the fields below show the player as stored by
    // then.
    const Player& p = *m_player;
    SLOG("login: player %lld (%s)%s", static_cast<long long>(p.userNo), p.userId.c_str(), created ? " created" : "");

    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_LOGIN_REPLY;
    reply["result"] = result::kOk;
    reply["userid"] = p.userId;
    // Sent only to a guest just created, who cannot know the password the server made up.
    if (!newPassword.empty())
        reply["password"] = newPassword;
    reply["userno"] = static_cast<Json::Int64>(p.userNo);
    reply["username"] = p.username;
    reply["jetton"] = p.jetton;
    reply["moneys"] = p.moneys;
    reply["phone"] = p.phone;
    reply["email"] = p.email;
    reply["agentuid"] = p.agentUid;
    if (created)
        reply["abc"] = 1;
    if (p.gifted)
        reply["recflg"] = 1;
    out.push_back(reply);

    Json::Value info(Json::objectValue);
    info["msgid"] = CMD_MYINFO_REPLY;
    info["result"] = result::kOk;
    info["userno"] = static_cast<Json::Int64>(p.userNo);
    info["username"] = p.username;
    info["jetton"] = p.jetton;
    info["moneys"] = p.moneys;
    out.push_back(info);
    out.push_back(storesPush());

    // This push and "recflg" exclude each other: a player has either claimed the gifts or is shown
    // them. Nothing is given here; onClaimGifts() builds the same list again and adds the items.
    if (!p.gifted) {
        Json::Value gifts(Json::objectValue);
        gifts["msgid"] = CMD_PECKOFGIFTS_REPLY;
        gifts["result"] = result::kOk;
        gifts["gifts"] = Json::Value(Json::arrayValue);
        for (auto [no, count] : newcomerGifts()) {
            Json::Value pair(Json::arrayValue);
            pair.append(no);
            pair.append(count);
            gifts["gifts"].append(pair);
        }
        out.push_back(gifts);
    }

    Json::Value achievements(Json::objectValue);
    achievements["msgid"] = CMD_ACHIEVE_LIST;
    achievements["result"] = result::kOk;
    achievements["achno"] = Json::Value(Json::arrayValue);
    for (int achno : p.achievements)
        achievements["achno"].append(achno);
    achievements["nogetno"] = Json::Value(Json::arrayValue);
    out.push_back(achievements);

    Json::Value news(Json::objectValue);
    news["msgid"] = CMD_NORMAL_BROADCAST;
    news["result"] = result::kOk;
    news["news"] = Json::Value(Json::arrayValue);
    // Without a news line the push still goes out, with an empty array.
    if (!m_ctx.news.empty()) {
        Json::Value line(Json::objectValue);
        line["text"] = m_ctx.news;
        news["news"].append(line);
    }
    out.push_back(news);
    out.push_back(wealthPush());
}

// Lists every store of the world, so those the player has not opened are sent too, with Locked set
// to 1. Needs m_player to be set.
Json::Value GameSession::storesPush() const
{
    Json::Value push(Json::objectValue);
    push["msgid"] = CMD_STORES_REPLY;
    push["result"] = result::kOk;
    push["stores"] = Json::Value(Json::arrayValue);
    for (const Store& s : m_ctx.world.stores()) {
        Json::Value e(Json::objectValue);
        e["No"] = s.no;
        e["ID"] = s.id;
        e["Caption"] = s.caption;
        e["Text"] = s.text;
        e["SortBy"] = s.no;
        e["Locked"] = m_player->stores.count(s.no) ? 0 : 1;
        push["stores"].append(e);
    }
    return push;
}

// Reads the balance from m_player, so handlers call it after their commit; called before, it would
// push the old amounts.
Json::Value GameSession::wealthPush() const
{
    Json::Value push(Json::objectValue);
    push["msgid"] = CMD_WEALTH_REPLY;
    push["result"] = result::kOk;
    push["jetton"] = m_player->jetton;
    push["moneys"] = m_player->moneys;
    return push;
}

std::vector<std::pair<int, int>> GameSession::newcomerGifts() const
{
    // Two of each of the first two quiz props and one of the first question card.
    std::vector<std::pair<int, int>> gifts;
    int props = 0;
    bool card = false;
    // The map runs in order of article number, so "first" means lowest. If 45, 46 and 47 are quiz
    // props and 3 is the lowest card, the list is one of 3, two of 45 and two of 46. It depends
    // only on the article table, which is why the offer at login and the later claim agree.
    for (const auto& [no, a] : m_ctx.data.articles()) {
        if (isQuizProp(a) && props < 2) {
            gifts.emplace_back(no, 2);
            ++props;
        } else if (a.type == 1 && !card) {
            gifts.emplace_back(no, 1);
            card = true;
        }
    }
    return gifts;
}

void GameSession::onClaimGifts(const Json::Value&, std::vector<Json::Value>& out)
{
    // The flag is set in the same commit that adds the items, so a second claim stops here.
    if (m_player->gifted) {
        out.push_back(error(CMD_DRAW_PECKOFGIFTS, result::kNotAllowed));
        return;
    }
    Player next = *m_player;
    next.gifted = true;
    const auto gifts = newcomerGifts();
    for (auto [no, count] : gifts)
        next.items[no] += count;
    // Writes the new totals from the changed copy, not the amounts added, and the profile with the
    // `gifted` flag last. The first failing write ends the chain, and the claim is answered with a
    // storage error.
    const bool stored = commit(next, [&](Player& p) {
        for (const auto& gift : gifts)
            if (!m_ctx.store.setItem(p.userNo, gift.first, p.items[gift.first]))
                return false;
        return m_ctx.store.saveProfile(p);
    });
    if (!stored) {
        out.push_back(error(CMD_DRAW_PECKOFGIFTS, result::kStorage));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_DRAW_PECKOFGIFTS_REPLY;
    reply["result"] = result::kOk;
    out.push_back(reply);
}

// ---- stores and shelves --------------------------------------------------------------------------

int GameSession::storeStars(int storeNo) const
{
    const Store* store = m_ctx.world.store(storeNo);
    if (!store)
        return 0;
    // Shelves without an entry count as 0, so shelves with 3, 1 and no stars give 4. refuseJoin()
    // compares this total with starsToFightBoss.
    int total = 0;
    for (int shelf : store->shelves) {
        auto it = m_player->stars.find(shelf);
        total += it == m_player->stars.end() ? 0 : it->second;
    }
    return total;
}

// A cooldown is stored as the moment it ends, in milliseconds. An end of 5000 gives 1800 at 3200
// and 0 at 6000, so callers need only test for a value above 0.
int64_t GameSession::restLeftMs(int bossShelf) const
{
    auto it = m_player->cooldowns.find(bossShelf);
    if (it == m_player->cooldowns.end())
        return 0;
    return std::max<int64_t>(0, it->second - m_ctx.nowMs());
}

// Position 0 marks the shop manager's shelf, the only one with Style 1 and a rest interval. A
// number without a place in the world still gives a complete element, with empty texts and zeros.
Json::Value GameSession::shelfElement(int shelfNo) const
{
    const ShelfPlace* place = m_ctx.world.shelf(shelfNo);
    Json::Value e(Json::objectValue);
    e["No"] = shelfNo;
    e["ID"] = "shelf" + std::to_string(shelfNo);
    e["Caption"] = place ? place->caption : std::string();
    e["Text"] = place ? place->caption : std::string();
    e["ClassName"] = std::to_string(place ? place->classNo : 0);
    e["SortBy"] = place ? place->position : 0;
    e["Style"] = place && place->position == 0 ? 1 : 0;
    e["Interval"] = place && place->position == 0 ? m_ctx.world.rules().bossCooldownSeconds : 0;
    auto it = m_player->stars.find(shelfNo);
    e["Stars"] = it == m_player->stars.end() ? 0 : it->second;
    return e;
}

void GameSession::onShelves(const Json::Value& req, std::vector<Json::Value>& out)
{
    const int storeNo = wire::readInt(req, "storeNo");
    const Store* store = m_ctx.world.store(storeNo);
    if (!store) {
        out.push_back(error(CMD_SHELFS, result::kBadRequest));
        return;
    }
    if (!m_player->stores.count(storeNo)) {
        out.push_back(error(CMD_SHELFS, result::kNotAllowed));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_SHELFS_REPLY;
    reply["result"] = result::kOk;
    reply["storeno"] = storeNo;
    reply["startnum"] = m_ctx.world.rules().starsToFightBoss;
    reply["gifts"] = m_ctx.world.rules().directPassPrice;
    reply["shelfs"] = Json::Value(Json::arrayValue);
    // The shop manager goes first in the list, ahead of the ordinary shelves, and is the only
    // element with "bufftime".
    Json::Value boss = shelfElement(store->shopManager);
    // Rounded up to whole seconds: 1 ms and 1000 ms both give 1, and 1001 ms gives 2. A shop
    // manager who is still resting is therefore never shown with 0 seconds left.
    boss["bufftime"] = static_cast<Json::Int64>((restLeftMs(store->shopManager) + 999) / 1000);
    reply["shelfs"].append(boss);
    for (int shelf : store->shelves)
        reply["shelfs"].append(shelfElement(shelf));
    out.push_back(reply);
}

// Decides whether the shelf may be played now and changes nothing. onJoin(), the "again" branch of
// onAnswer() and onDirectPass() all ask here, so a new condition added here holds for all three.
int GameSession::refuseJoin(int storeNo, int shelfNo) const
{
    const ShelfPlace* place = m_ctx.world.shelf(shelfNo);
    // Both numbers come from the client, so the shelf must really stand in the named store.
    // Otherwise naming an open store would give access to a shelf of a locked one.
    if (!place || place->storeNo != storeNo)
        return result::kBadRequest;
    if (!m_player->stores.count(storeNo))
        return result::kNotAllowed;
    // The player taps every shelf (the client shows no locks), so these refusals carry codes the
    // client answers with a tip rather than its re-login dialog.
    if (place->position == 0) {
        // Too few stars and a rest still running share one code.
        if (storeStars(storeNo) < m_ctx.world.rules().starsToFightBoss || restLeftMs(shelfNo) > 0)
            return result::kShopManagerClosed;
        return result::kOk;
    }
    // A shelf opens once the one before it in the store holds a star.
    if (place->position > 1) {
        // Relies on shelf numbers running on in order of position within a store: for position 3,
        // shelfNo - 1 is the shelf at position 2. Position 1 has no shelf before it and is open as
        // soon as the store is.
        const int previous = shelfNo - 1;
        auto it = m_player->stars.find(previous);
        if (it == m_player->stars.end() || it->second < 1)
            return result::kShelfLocked;
    }
    return result::kOk;
}

void GameSession::onJoin(const Json::Value& req, std::vector<Json::Value>& out)
{
    if (!wire::has(req, "storeNo") || !wire::has(req, "shelfNo")) {
        out.push_back(error(CMD_JOIN, result::kBadRequest));
        return;
    }
    const int storeNo = wire::readInt(req, "storeNo");
    const int shelfNo = wire::readInt(req, "shelfNo");
    const int refused = refuseJoin(storeNo, shelfNo);
    if (refused != result::kOk) {
        SLOG("session %lld: join of shelf %d in store %d refused (%d)", static_cast<long long>(userNo()), shelfNo, storeNo, refused);
        out.push_back(error(CMD_JOIN, refused));
        return;
    }
    // Asked only after refuseJoin() has agreed, so a join of a locked shelf does not use up one of
    // the player's starts.
    if (!mayStartStage(CMD_JOIN, out))
        return;
    // Replaces any stage still running, which then ends without a result or reward.
    if (!startStage(shelfNo)) {
        out.push_back(error(CMD_JOIN, result::kNotAllowed));
        return;
    }
    // Kept after the stage has ended, because onAnswer() starts this shelf again when no stage is
    // active. No question is sent by a join: the client's next CMD_Answer brings the first one.
    m_joinedShelf = shelfNo;
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_JOIN_REPLY;
    reply["result"] = result::kOk;
    reply["shelfno"] = shelfNo;
    reply["goods"] = Json::Value(Json::arrayValue);
    auto it = m_player->stars.find(shelfNo);
    // Lists the stars held as numbers: two stars give [1, 2], none gives an empty array.
    for (int k = 1; it != m_player->stars.end() && k <= it->second; ++k)
        reply["goods"].append(k);
    out.push_back(reply);
}

// ---- the stage ---------------------------------------------------------------------------------

bool GameSession::startStage(int shelfNo)
{
    const ShelfPlace* place = m_ctx.world.shelf(shelfNo);
    if (!place)
        return false;
    const Rules& rules = m_ctx.world.rules();
    // Collects the questions of all banks of the shelf's class, so a bank with more questions is
    // drawn from more often.
    std::vector<Question> pool;
    for (const std::string& bank : m_ctx.world.banksOfClass(place->classNo))
        for (int id : m_ctx.data.bank(bank))
            pool.push_back({ bank, id });
    if (pool.empty()) {
        SLOG("stage: no questions for shelf %d (class %d)", shelfNo, place->classNo);
        return false;
    }
    // Done after the pool check, so a start that fails does not advance the stage counter behind
    // the seed.
    reseed();
    Stage stage;
    stage.active = true;
    stage.shelfNo = shelfNo;
    stage.storeNo = place->storeNo;
    stage.boss = place->position == 0;
    // The loop below draws one question more than this. The extra one, last in the list, is shown
    // with the falling stamp.
    const int wanted = stage.boss ? 1 : rules.questionsPerStage;
    // Distinct questions while the pool lasts (a partial shuffle), repeats only for tiny banks.
    for (int i = 0; i < wanted + 1; ++i) {
        // Each turn swaps a random question from the rest of the pool to place `from`. With 3
        // questions the first three turns choose among 3, 2 and 1, so they are distinct; the
        // fourth starts again at place 0 with all 3, and repeats begin.
        const size_t left = pool.size() - static_cast<size_t>(i) % pool.size();
        const size_t from = static_cast<size_t>(i) % pool.size();
        const size_t pick = from + m_rng() % left;
        std::swap(pool[from], pool[pick]);
        stage.questions.push_back(pool[from]);
    }
    // rng % 100 gives 0 to 99, so a setting of 30 makes 30 values out of 100 bring a stamp. The
    // empty table is ruled out first, because the size is used as a divisor below.
    if (!stage.boss && !m_ctx.data.stamps().empty() && static_cast<int>(m_rng() % 100) < rules.stampQuestionPercent) {
        // With 10 questions per stage this gives 2 to 9: the stamp falls after at least two
        // questions and before the last. std::max keeps the divisor from becoming 0 or negative
        // for very short stages.
        stage.stampAfter = 2 + static_cast<int>(m_rng() % static_cast<uint64_t>(std::max(1, rules.questionsPerStage - 2)));
        auto it = m_ctx.data.stamps().begin();
        std::advance(it, static_cast<long>(m_rng() % m_ctx.data.stamps().size()));
        stage.stampNo = it->first;
    }
    // Assigned whole at the end: an early return above leaves the former stage as it was, and the
    // fields not set here start from their defaults instead of carrying over.
    m_stage = std::move(stage);
    return true;
}

// Takes the time and the score from m_stage, so askNext() has to set `times` before it calls this.
Json::Value GameSession::questionReply(const Question& q, int index) const
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_Answer_REPLY;
    reply["result"] = result::kOk;
    reply["index"] = index;
    reply["catalog"] = q.bank;
    reply["query"] = q.id;
    reply["times"] = m_stage.times;
    reply["rights"] = m_stage.rights;
    return reply;
}

// Moves the stage on by one step: the stamp question if its turn has come, the end if all
// questions were asked, otherwise the next question. `asked` counts the scored questions only,
// while `shown` counts the stamp question as well.
void GameSession::askNext(std::vector<Json::Value>& out)
{
    const Rules& rules = m_ctx.world.rules();
    Stage& s = m_stage;
    const int wanted = s.boss ? 1 : rules.questionsPerStage;
    s.times = s.boss ? rules.bossSeconds : rules.secondsPerQuestion;
    // One prop may be used on each question, so the mark is cleared before the next is shown.
    s.propUsed = false;
    // The stamp question does not raise `asked`, so this condition would hold again at the next
    // call. stampAsked is what lets the stage go on.
    if (!s.boss && !s.stampAsked && s.stampAfter >= 0 && s.asked == s.stampAfter) {
        s.stampAsked = true;
        s.pending = true;
        s.pendingIsStamp = true;
        s.stampCatchable = true;
        s.askedMs = m_ctx.nowMs();
        // Asked at 20000 with 15 seconds to answer, the deadline is 35000. 1000LL makes the
        // product 64 bits wide.
        s.deadlineMs = s.askedMs + 1000LL * s.times;
        ++s.shown;
        Json::Value reply = questionReply(s.questions.back(), 11);
        reply["yinhua"] = s.stampNo;
        out.push_back(reply);
        return;
    }
    if (s.asked >= wanted) {
        finishStage(out);
        return;
    }
    if (s.boss) {
        // The fight counts from the moment its question shows: leaving now still rests the shop
        // manager, so nobody can look at the question and walk away to try again at once.
        Player next = *m_player;
        next.cooldowns[s.shelfNo] = m_ctx.nowMs() + 1000LL * rules.bossCooldownSeconds;
        const int shelf = s.shelfNo;
        // If the rest cannot be stored, the question stays hidden. Nothing is pending and `asked`
        // is unchanged, so the next CMD_Answer tries the same step again.
        if (!commit(next, [&](Player& p) { return m_ctx.store.setCooldown(p.userNo, shelf, p.cooldowns[shelf]); })) {
            out.push_back(error(CMD_Answer, result::kStorage));
            return;
        }
    }
    s.pending = true;
    s.pendingIsStamp = false;
    s.askedMs = m_ctx.nowMs();
    s.deadlineMs = s.askedMs + 1000LL * s.times;
    ++s.shown;
    // `asked` indexes from 0 while the client counts from 1: the first question is questions[0]
    // with index 1.
    out.push_back(questionReply(s.questions[static_cast<size_t>(s.asked)], s.asked + 1));
    ++s.asked;
}

void GameSession::onAnswer(const Json::Value& req, std::vector<Json::Value>& out)
{
    if (!m_stage.active) {
        // "Again" on the pass screen: the same shelf from a fresh stage, if it may still be played.
        const ShelfPlace* place = m_ctx.world.shelf(m_joinedShelf);
        // The conditions are checked anew, since they may have changed since the join: a shop
        // manager just fought is refused here while the rest stored by askNext() lasts.
        if (!place || refuseJoin(place->storeNo, m_joinedShelf) != result::kOk) {
            out.push_back(error(CMD_Answer, result::kNotAllowed));
            return;
        }
        if (!mayStartStage(CMD_Answer, out))
            return;
        if (!startStage(m_joinedShelf)) {
            out.push_back(error(CMD_Answer, result::kNotAllowed));
            return;
        }
        askNext(out);
        return;
    }
    Stage& s = m_stage;
    // The question stays pending and its clock keeps running, so a later answer to it still
    // counts.
    if (s.pending && answeredTooSoon(req)) {
        SLOG("session %lld: answer %lld ms after its question refused", static_cast<long long>(userNo()),
            static_cast<long long>(m_ctx.nowMs() - s.askedMs));
        out.push_back(error(CMD_Answer, result::kTooSoon));
        return;
    }
    // Nothing is pending right after a join, so the first message of a stage is not judged and
    // only brings question 1.
    if (s.pending) {
        const Rules& rules = m_ctx.world.rules();
        // The grace allows for the way over the network. A deadline of 35000 with 2 seconds of
        // grace accepts an answer up to and including 37000.
        const bool inTime = m_ctx.nowMs() <= s.deadlineMs + 1000LL * rules.answerGraceSeconds;
        // Choice 1 is the right one because the first answer of each question record is the
        // correct one. A time-out carries no "submit" and so counts as wrong.
        const bool right = wire::has(req, "submit") && wire::readInt(req, "submit") == 1 && inTime;
        // The stamp question never scores, which keeps `rights` within the number of regular
        // questions.
        if (!s.pendingIsStamp && right)
            ++s.rights;
        s.pending = false;
        // The stamp can be caught only while its question stands; answering it or running out of
        // time ends the chance.
        s.stampCatchable = false;
    }
    askNext(out);
}

// A chosen answer ("submit") sooner after its question than anyone can read it and tap. A time-out
// (no "submit") comes when the client's clock has run out, so it is never early and always passes.
bool GameSession::answeredTooSoon(const Json::Value& req) const
{
    // A setting of 0 turns the check off. With 800, an answer after 799 ms is refused and one
    // after 800 ms passes. askedMs belongs to the pending question, so the caller tests `pending`
    // first.
    return m_ctx.minAnswerMs > 0 && wire::has(req, "submit") && m_ctx.nowMs() - m_stage.askedMs < m_ctx.minAnswerMs;
}

// Counts a stage start against the player's per-minute limit; over it, answers `msgid` with
// result 26 and starts nothing.
bool GameSession::mayStartStage(int msgid, std::vector<Json::Value>& out)
{
    // Without a limiter every start is allowed. tryStart() counts as well as asks, so call this
    // once for each start and only after the other conditions have been met.
    if (!m_ctx.stageStarts || m_ctx.stageStarts->tryStart(userNo(), m_ctx.nowMs()))
        return true;
    SLOG("session %lld: stage start over the limit of a minute refused", static_cast<long long>(userNo()));
    out.push_back(error(msgid, result::kTooManyStages));
    return false;
}

// Ends the stage and pays for it: the reward is worked out first, applied to a copy of the player,
// stored, and only then reported. The result push carries the stars and the money of this run, and
// a run that was not passed is reported with zeros.
void GameSession::finishStage(std::vector<Json::Value>& out)
{
    const Rules& rules = m_ctx.world.rules();
    Stage& s = m_stage;
    // Closed before the store is asked. After a storage error the next CMD_Answer goes to the
    // "again" branch, so this stage cannot be paid a second time.
    s.active = false;
    s.pending = false;
    Player next = *m_player;
    Json::Value push(Json::objectValue);
    push["msgid"] = CMD_PVEROUNDEND;
    push["result"] = result::kOk;
    push["rights"] = s.rights;

    int stars = 0;
    int money = 0;
    int gold = 0;
    int newStore = 0;
    std::vector<int> cards;
    // Tested with count() first, since operator[] would create an entry of 0 stars, which the
    // write below would then store.
    const int oldStars = next.stars.count(s.shelfNo) ? next.stars[s.shelfNo] : 0;
    if (s.boss) {
        if (s.rights >= 1) {
            money = rules.bossReward;
            // The last store has no successor, and a store already open is not opened again. In
            // both cases newStore stays 0 and the win brings only the money.
            if (s.storeNo < World::kStores && !next.stores.count(s.storeNo + 1)) {
                newStore = s.storeNo + 1;
                next.stores.insert(newStore);
            }
        }
    } else if (s.rights >= rules.passRights) {
        // The highest threshold reached wins, so starRights has to rise. With 6, 8 and 10, a score
        // of 8 passes the first two tests and gives 2 stars.
        for (int k = 0; k < 3; ++k)
            if (s.rights >= rules.starRights[static_cast<size_t>(k)])
                stars = k + 1;
        // With 10 per right answer and 50 per star, 8 right answers and 2 stars give 80 + 100 =
        // 180, or 360 after a D3 prop.
        money = rules.moneyPerRight * s.rights + rules.moneyPerStar * stars;
        if (s.doubleMoney)
            money *= 2;
        // Only a full three stars bring a card, drawn evenly from all question cards, and with it
        // the chance of a gold stamp.
        if (stars == 3) {
            std::vector<int> pool;
            for (const auto& [no, a] : m_ctx.data.articles())
                if (a.type == 1)
                    pool.push_back(no);
            if (!pool.empty())
                cards.push_back(pool[m_rng() % pool.size()]);
            if (!m_ctx.data.stamps().empty() && static_cast<int>(m_rng() % 100) < rules.goldStampPercent) {
                auto it = m_ctx.data.stamps().begin();
                std::advance(it, static_cast<long>(m_rng() % m_ctx.data.stamps().size()));
                gold = it->first;
            }
        }
        // A weaker replay does not lower the result: 3 stars held and 1 earned stay 3. A failed
        // stage does not reach this line and leaves no entry.
        next.stars[s.shelfNo] = std::max(oldStars, stars);
    }
    // Added in 64 bits and capped: 2147483600 + 100 stops at 2147483647 instead of running over
    // into a negative balance.
    next.jetton = static_cast<int>(std::min<int64_t>(INT_MAX, static_cast<int64_t>(next.jetton) + money));
    for (int card : cards)
        next.items[card] += 1;
    if (gold)
        next.stamps[gold].gold += 1;

    const int shelf = s.shelfNo;
    // Writes the profile first, then only the rows this stage can have changed, each with its new
    // total. The first failing write makes the callback return false, and the client gets a
    // storage error instead of a result.
    const bool stored = commit(next, [&](Player& p) {
        if (!m_ctx.store.saveProfile(p))
            return false;
        if (p.stars.count(shelf) && !m_ctx.store.setStars(p.userNo, shelf, p.stars[shelf]))
            return false;
        for (int card : cards)
            if (!m_ctx.store.setItem(p.userNo, card, p.items[card]))
                return false;
        if (gold && !m_ctx.store.setStamp(p.userNo, gold, p.stamps[gold]))
            return false;
        if (newStore && !m_ctx.store.unlockStore(p.userNo, newStore))
            return false;
        if (p.cooldowns.count(shelf) && !m_ctx.store.setCooldown(p.userNo, shelf, p.cooldowns[shelf]))
            return false;
        return true;
    });
    if (!stored) {
        out.push_back(error(CMD_Answer, result::kStorage));
        return;
    }
    push["stars"] = stars;
    push["jetton_add"] = money;
    // Read from m_player after the commit, so the client shows the stored balance.
    push["jetton"] = m_player->jetton;
    if (gold)
        push["gdsno"] = gold;
    if (!cards.empty()) {
        push["cards"] = Json::Value(Json::arrayValue);
        for (int card : cards)
            push["cards"].append(card);
    }
    if (newStore)
        push["newlevel"] = newStore - 1; // the index of the unlocked store in the store list
    out.push_back(push);
    if (money)
        out.push_back(wealthPush());
}

void GameSession::onStamp(const Json::Value& req, std::vector<Json::Value>& out)
{
    const int stampNo = wire::readInt(req, "yinhua");
    // A catch counts only while the stamp's question stands, and only for the number this stage
    // dropped. Caught stamps are silver ones; gold ones come from finishStage().
    if (!m_stage.active || !m_stage.stampCatchable || stampNo != m_stage.stampNo || stampNo <= 0) {
        SLOG("session %lld: stamp %d cannot be caught now", static_cast<long long>(userNo()), stampNo);
        out.push_back(error(CMD_YINHUA, result::kNoStamp));
        return;
    }
    Player next = *m_player;
    next.stamps[stampNo].silver += 1;
    // stampCatchable is cleared only after this succeeds, so a catch that could not be stored may
    // be tried again.
    if (!commit(next, [&](Player& p) { return m_ctx.store.setStamp(p.userNo, stampNo, p.stamps[stampNo]); })) {
        out.push_back(error(CMD_YINHUA, result::kStorage));
        return;
    }
    m_stage.stampCatchable = false; // one catch per falling stamp; the client expects no reply
}

void GameSession::onUseProp(const Json::Value& req, std::vector<Json::Value>& out)
{
    const int propNo = wire::readInt(req, "propNo");
    const Article* article = m_ctx.data.article(propNo);
    Stage& s = m_stage;
    if (!article || article->type != 2) {
        out.push_back(error(CMD_PVE_USEPROP, result::kBadRequest));
        return;
    }
    // A prop acts on the question now standing, so there must be one. Fights with the shop manager
    // allow none.
    if (!s.active || !s.pending || s.boss || !isQuizProp(*article)) {
        out.push_back(error(CMD_PVE_USEPROP, result::kNotAllowed));
        return;
    }
    auto owned = m_player->items.find(propNo);
    if (owned == m_player->items.end() || owned->second < 1) {
        out.push_back(error(CMD_PVE_USEPROP, result::kNotAllowed));
        return;
    }
    auto ready = s.propReadyAt.find(propNo);
    // Two limits share this code: one prop for each question, and a pause for each kind of prop.
    // With a cooling of 3, a prop used when `shown` is 2 is ready at 5, so it is refused at 3 and
    // 4.
    if (s.propUsed || (ready != s.propReadyAt.end() && s.shown < ready->second)) {
        out.push_back(error(CMD_PVE_USEPROP, result::kOverLimit));
        return;
    }
    Player next = *m_player;
    next.items[propNo] -= 1;
    // Kept in a variable because the entry is erased at 0, while the store must still be told the
    // 0. Reading p.items in the callback would put the erased entry back.
    const int left = next.items[propNo];
    if (left <= 0)
        next.items.erase(propNo);
    if (!commit(next, [&](Player& p) { return m_ctx.store.setItem(p.userNo, propNo, left); })) {
        out.push_back(error(CMD_PVE_USEPROP, result::kStorage));
        return;
    }
    const Rules& rules = m_ctx.world.rules();
    const std::string effect = propClass(*article);
    // The marks are set only after the commit, so a prop that could not be stored as spent does
    // not block the next try.
    s.propUsed = true;
    s.propReadyAt[propNo] = s.shown + rules.propCooling;
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PVE_USEPROP_REPLY;
    reply["result"] = result::kOk;
    reply["prop"] = propNo;
    reply["cooling"] = rules.propCooling;
    reply["class"] = effect;
    reply["arg1"] = 0;
    reply["arg2"] = 0;
    if (effect == "D1") {
        // The server's deadline moves by the same seconds the client is told to add; otherwise an
        // answer given in the added time would be judged late.
        s.deadlineMs += 1000LL * rules.addTimeSeconds;
        reply["arg2"] = rules.addTimeSeconds;
    } else if (effect == "D2") {
        // Gives 2, 3 or 4. Choice 1 is the right answer and must not be hidden.
        reply["arg1"] = 2 + static_cast<int>(m_rng() % 3); // one of the three wrong answers
    } else if (effect == "D3") {
        // A mark, not a factor: finishStage() doubles the money once, however many such props were
        // used.
        s.doubleMoney = true;
    }
    out.push_back(reply);
}

// ---- the shop manager ----------------------------------------------------------------------------

void GameSession::onGiftMemory(const Json::Value& req, std::vector<Json::Value>& out)
{
    // Only quotes the price. onRemoveTime() reads the same rule when it charges, so the two
    // amounts agree.
    const ShelfPlace* place = m_ctx.world.shelf(wire::readInt(req, "shelfno"));
    if (!place || place->position != 0) {
        out.push_back(error(CMD_GIFTMEMORY, result::kBadRequest));
        return;
    }
    if (!m_player->stores.count(place->storeNo)) {
        out.push_back(error(CMD_GIFTMEMORY, result::kNotAllowed));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_GIFTMEMORY_REPLY;
    reply["result"] = result::kOk;
    reply["giftmemory"] = m_ctx.world.rules().removeTimePrice;
    out.push_back(reply);
}

void GameSession::onRemoveTime(const Json::Value& req, std::vector<Json::Value>& out)
{
    const int shelfNo = wire::readInt(req, "shelfno");
    const ShelfPlace* place = m_ctx.world.shelf(shelfNo);
    if (!place || place->position != 0) {
        out.push_back(error(CMD_REMOVETIME, result::kBadRequest));
        return;
    }
    if (!m_player->stores.count(place->storeNo)) {
        out.push_back(error(CMD_REMOVETIME, result::kNotAllowed));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_REMOVETIME_REPLY;
    reply["result"] = result::kOk;
    if (restLeftMs(shelfNo) <= 0) {
        out.push_back(reply); // already rested: nothing to pay
        return;
    }
    const int price = m_ctx.world.rules().removeTimePrice;
    // A balance equal to the price is enough and leaves 0.
    if (m_player->moneys < price) {
        out.push_back(error(CMD_REMOVETIME, result::kMoneyShort));
        return;
    }
    Player next = *m_player;
    next.moneys -= price;
    // An end at time 0 lies in the past, so restLeftMs() reports no rest.
    next.cooldowns[shelfNo] = 0;
    // The payment and the end of the rest belong to one commit, so neither is reported without the
    // other.
    if (!commit(next, [&](Player& p) { return m_ctx.store.saveProfile(p) && m_ctx.store.setCooldown(p.userNo, shelfNo, 0); })) {
        out.push_back(error(CMD_REMOVETIME, result::kStorage));
        return;
    }
    out.push_back(reply);
    out.push_back(wealthPush());
}

void GameSession::onDirectPass(const Json::Value& req, std::vector<Json::Value>& out)
{
    const int shelfNo = wire::readInt(req, "shelfno");
    const ShelfPlace* place = m_ctx.world.shelf(shelfNo);
    if (!place || place->position != 0) {
        out.push_back(error(CMD_DIRECTPASS, result::kBadRequest));
        return;
    }
    // Paying replaces the fight, not its conditions: the store must be open, the stars collected
    // and the shop manager rested, as for a join.
    const int refused = refuseJoin(place->storeNo, shelfNo);
    if (refused != result::kOk) {
        out.push_back(error(CMD_DIRECTPASS, refused));
        return;
    }
    const Rules& rules = m_ctx.world.rules();
    if (m_player->moneys < rules.directPassPrice) {
        out.push_back(error(CMD_DIRECTPASS, result::kMoneyShort));
        return;
    }
    Player next = *m_player;
    next.moneys -= rules.directPassPrice;
    // The shop manager rests as after a fight, so a second pass has to wait too. The bossReward is
    // not paid here; the purchase brings the next store only.
    next.cooldowns[shelfNo] = m_ctx.nowMs() + 1000LL * rules.bossCooldownSeconds;
    int newStore = 0;
    if (place->storeNo < World::kStores && !next.stores.count(place->storeNo + 1)) {
        newStore = place->storeNo + 1;
        next.stores.insert(newStore);
    }
    const bool stored = commit(next, [&](Player& p) {
        return m_ctx.store.saveProfile(p) && m_ctx.store.setCooldown(p.userNo, shelfNo, p.cooldowns[shelfNo])
            && (!newStore || m_ctx.store.unlockStore(p.userNo, newStore));
    });
    if (!stored) {
        out.push_back(error(CMD_DIRECTPASS, result::kStorage));
        return;
    }
    // A fight on this shelf may have been joined without its question being shown yet. It is
    // closed here, so it cannot go on and pay the reward as well.
    if (m_stage.shelfNo == shelfNo)
        m_stage.active = false;
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_DIRECTPASS_REPLY;
    reply["result"] = result::kOk;
    reply["moneys"] = m_player->moneys;
    if (newStore)
        reply["newlevel"] = newStore - 1;
    out.push_back(reply);
    out.push_back(wealthPush());
}

// ---- screens whose content the server does not keep yet -----------------------------------------

void GameSession::onEmptyList(int msgid, const Json::Value& req, std::vector<Json::Value>& out)
{
    // The city opens these on its own (161 on every entry) or from its menu. Until the server keeps
    // achievement progress, messages, the sign-in calendar and the exchange, it answers each with a
    // valid reply that the client shows as an empty screen (or, for 162 without "today", not at
    // all) instead of an error dialog. The prize list shows the stamps held, exchange closed.
    Json::Value reply(Json::objectValue);
    // The sign-in calendar has no branch below and is answered with this number and the result
    // alone.
    reply["msgid"] = replyNumber(msgid);
    reply["result"] = result::kOk;
    switch (msgid) {
    case CMD_PRIZESHOW:
        reply["openflg"] = 0;
        reply["prize"] = Json::Value(Json::arrayValue);
        for (const auto& [no, stamp] : m_ctx.data.stamps()) {
            auto held = m_player->stamps.find(no);
            // A stamp the player never held gets a default count, so every stamp of the table has
            // a row, in order of number.
            const StampCount count = held == m_player->stamps.end() ? StampCount() : held->second;
            Json::Value row(Json::arrayValue);
            for (int value : { no, 0, count.gold, count.silver, 99, 0 }) // number, mark, gold, silver, stock, exchangeable
                row.append(value);
            reply["prize"].append(row);
        }
        break;
    case CMD_PLYACHIEVE:
        reply["achieve"] = Json::Value(Json::arrayValue);
        break;
    case CMD_MESSAGELIST:
        if (wire::readInt(req, "mtype") == 2) {
            // This kind of message list has a reply number of its own, which replaces the one set
            // above.
            reply["msgid"] = CMD_ASK_MESSAGE_SREPLY;
            reply["sysnews"] = Json::Value(Json::arrayValue);
        } else {
            reply["excnews"] = Json::Value(Json::arrayValue);
        }
        break;
    default:
        break;
    }
    out.push_back(reply);
}

// ---- backpack and shop ---------------------------------------------------------------------------

void GameSession::onBackpack(const Json::Value&, std::vector<Json::Value>& out)
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_BACKPACK_REPLY;
    reply["result"] = result::kOk;
    reply["card"] = Json::Value(Json::arrayValue);
    reply["playerprop"] = Json::Value(Json::arrayValue);
    reply["playerrole"] = Json::Value(Json::arrayValue);
    for (auto [no, count] : m_player->items) {
        const Article* a = m_ctx.data.article(no);
        // Items missing from the article table or with no copies left are not shown. Articles of a
        // type other than 1, 2 or 3 are left out by the branches below.
        if (!a || count <= 0)
            continue;
        Json::Value e(Json::objectValue);
        e["no"] = no;
        e["num"] = count;
        if (a->type == 1) {
            reply["card"].append(e);
        } else if (a->type == 2) {
            reply["playerprop"].append(e);
        } else if (a->type == 3) {
            e["Number"] = count;
            e["limit"] = 0;
            reply["playerrole"].append(e);
        }
    }
    out.push_back(reply);
}

void GameSession::onShopShow(const Json::Value&, std::vector<Json::Value>& out)
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_SHOPSHOW_REPLY;
    reply["result"] = result::kOk;
    // All pages are created before the rows are sorted in, so a page without goods still arrives
    // as an empty array.
    for (const char* page : { "shop1", "shop2", "shop3", "shop4" })
        reply[page] = Json::Value(Json::arrayValue);
    reply["playerrole"] = Json::Value(Json::arrayValue);
    for (const auto& [no, a] : m_ctx.data.articles()) {
        const Price price = shop::priceOf(a);
        // Price type 0 marks an article that is not for sale; onShopBuy() refuses such an article
        // too.
        if (price.type == 0)
            continue;
        auto held = m_player->items.find(no);
        const int count = held == m_player->items.end() ? 0 : held->second;
        Json::Value row(Json::arrayValue);
        row.append(no);
        row.append(price.type);
        row.append(price.unit);
        row.append(count);
        // A row holds the article number, the currency type, the unit price and the number the
        // player holds.
        reply[shop::pageOf(a)].append(row);
        if (a.type == 3 && count > 0)
            reply["playerrole"].append(no);
    }
    out.push_back(reply);
}

void GameSession::onShopBuy(const Json::Value& req, std::vector<Json::Value>& out)
{
    const int no = wire::readInt(req, "no");
    const int num = wire::readInt(req, "num");
    const Article* a = m_ctx.data.article(no);
    // An unknown article gets a default Price, so the test below looks at `a` first.
    const Price price = a ? shop::priceOf(*a) : Price();
    if (!a || price.type == 0 || !wire::has(req, "num")) {
        out.push_back(error(CMD_SHOPBUY, result::kBadRequest));
        return;
    }
    if (price.type == shop::kRealMoney) {
        SLOG("session %lld: article %d is sold for real money only", static_cast<long long>(userNo()), no);
        out.push_back(error(CMD_SHOPBUY, result::kNotAllowed));
        return;
    }
    const Rules& rules = m_ctx.world.rules();
    auto it = m_player->items.find(no);
    const int held = it == m_player->items.end() ? 0 : it->second;
    // A role is bought once and singly. With a buyLimit of 10 and 8 held, 2 more pass and 3 are
    // refused; the sum is formed in 64 bits so that it cannot overflow.
    const bool overLimit = num < 1 || num > rules.maxBuyQuantity || (a->type == 3 && (held > 0 || num != 1))
        || (a->buyLimit > 0 && static_cast<int64_t>(held) + num > a->buyLimit);
    if (overLimit) {
        out.push_back(error(CMD_SHOPBUY, result::kOverLimit));
        return;
    }
    // 64 bits hold products an int cannot, such as 50000 * 99999 = 4999950000. Once the cost is
    // known not to exceed the balance it fits an int, so the cast at the payment loses nothing.
    const int64_t cost = static_cast<int64_t>(price.unit) * num;
    // Type 1 is paid in jetton and the remaining type in moneys, since free and real-money
    // articles have been refused above.
    const int balance = price.type == 1 ? m_player->jetton : m_player->moneys;
    if (cost > balance) {
        out.push_back(error(CMD_SHOPBUY, result::kMoneyShort));
        return;
    }
    Player next = *m_player;
    (price.type == 1 ? next.jetton : next.moneys) -= static_cast<int>(cost);
    // A money item is turned into jetton at once and does not enter the backpack: an amount of 500
    // bought twice adds 1000. For other articles the amount is 0 and the item count rises instead.
    const int64_t paidOut = static_cast<int64_t>(shop::moneyItemAmount(*a)) * num;
    if (paidOut > 0)
        next.jetton = static_cast<int>(std::min<int64_t>(INT_MAX, next.jetton + paidOut));
    else
        next.items[no] = held + num;
    const bool isItem = paidOut == 0;
    // The item row is written only if an item was added. For a money item the right side is not
    // evaluated, so p.items gets no empty entry.
    if (!commit(next, [&](Player& p) { return m_ctx.store.saveProfile(p) && (!isItem || m_ctx.store.setItem(p.userNo, no, p.items[no])); })) {
        out.push_back(error(CMD_SHOPBUY, result::kStorage));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_SHOPBUY_REPLY;
    reply["result"] = result::kOk;
    reply["no"] = no;
    // Looked up again because `it` and `held` describe the items before the purchase. A money item
    // the player does not hold is reported with 0.
    auto now = m_player->items.find(no);
    reply["num"] = now == m_player->items.end() ? 0 : now->second;
    reply["jetton"] = m_player->jetton;
    reply["moneys"] = m_player->moneys;
    out.push_back(reply);
    out.push_back(wealthPush());
}

} // namespace server
