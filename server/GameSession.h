// GameSession — one connected player's side of the game: login, the store and shelf lists, the
// quiz stage with its questions, judging, props and stamps, the shop manager's offers, the shop
// and its real-money orders (GameSessionOrders.cpp), the backpack, and the duel lobby (halls, rooms, joining and cancelling, the loadout, the duel
// backpack and the ranking list; GameSessionPvp.cpp). Owns the player's in-memory state (loaded at login, written through to the
// store before any reply that confirms a change) and the running stage.
// Event-loop thread only; one session per connection, one connection per account (the server
// closes the older connection when an account logs in again).
//
// handle() never throws and never trusts the request: every field is read leniently and checked,
// and a refusal is a reply with a non-zero "result" that changes nothing.
#pragma once

#include "GameContext.h"
#include "Log.h"

#include <json/json.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace server {

class GameSession {
public:
    // Slow work a request leaves for a worker thread (password hashing): `work` runs off the loop
    // and touches only what it captured; `finish` then runs on the loop thread and appends the
    // replies. The caller must not hand this session another request before `finish` ran.
    struct Deferred {
        std::function<void()> work;
        std::function<void(std::vector<Json::Value>&)> finish;
    };

    // `seat` names the connection to the matchmaker, which sends pairing pushes to it.
    explicit GameSession(GameContext& context, uint64_t seat = 0);

    // Handles one request object; appends the replies and pushes to send, in order. With
    // `deferred`, slow work may be left in it (the replies then come from its finish); without,
    // everything runs here.
    void handle(const Json::Value& request, std::vector<Json::Value>& out, Deferred* deferred = nullptr);

    bool loggedIn() const { return m_player.has_value(); }
    int64_t userNo() const { return m_player ? m_player->userNo : 0; }
    const Player* player() const { return m_player ? &*m_player : nullptr; }
    // The player's state for the duel's payment, which stores a result and then updates it here.
    Player* duelState() { return m_player ? &*m_player : nullptr; }
    uint64_t seat() const { return m_seat; }

    // The reply number of a request: the next number for odd requests and for 44, 48, 50, 90, 92;
    // 891 for the phone request 89.
    static int replyNumber(int msgid);

    // Credits every paid, not yet credited order of the player, each in one transaction with its
    // state change; appends the wealth push 119 when anything was credited. Returns how many.
    int creditPaidOrders(std::vector<Json::Value>& out);

private:
    struct Question {
        std::string bank;
        int id = 0;
    };
    struct Stage {
        bool active = false;
        int shelfNo = 0;
        int storeNo = 0;
        bool boss = false;
        std::vector<Question> questions; // the ordinary questions, then the stamp question if any
        int asked = 0;                   // ordinary questions shown so far
        int rights = 0;
        bool pending = false;            // a question is waiting for its answer
        bool pendingIsStamp = false;
        int times = 0;
        int64_t deadlineMs = 0;
        int64_t askedMs = 0;             // when the pending question was sent
        int stampAfter = -1;             // the stamp question follows this ordinary question
        bool stampAsked = false;
        int stampNo = 0;
        bool stampCatchable = false;
        int shown = 0;                   // questions shown, the stamp question included
        bool propUsed = false;           // a prop was used on the current question
        bool doubleMoney = false;        // the double-money prop was used in this stage
        std::map<int, int> propReadyAt;  // prop → first question (by `shown`) it may be used on
    };

    using Reply = Json::Value;

    void onLogin(const Json::Value& req, std::vector<Json::Value>& out, Deferred* deferred);
    void finishLogin(std::optional<Player> player, bool created, const std::string& newPassword, std::vector<Json::Value>& out);
    void onShelves(const Json::Value& req, std::vector<Json::Value>& out);
    void onJoin(const Json::Value& req, std::vector<Json::Value>& out);
    void onAnswer(const Json::Value& req, std::vector<Json::Value>& out);
    bool answeredTooSoon(const Json::Value& req) const;
    bool mayStartStage(int msgid, std::vector<Json::Value>& out);
    void onStamp(const Json::Value& req, std::vector<Json::Value>& out);
    void onUseProp(const Json::Value& req, std::vector<Json::Value>& out);
    void onGiftMemory(const Json::Value& req, std::vector<Json::Value>& out);
    void onRemoveTime(const Json::Value& req, std::vector<Json::Value>& out);
    void onDirectPass(const Json::Value& req, std::vector<Json::Value>& out);
    void onClaimGifts(const Json::Value& req, std::vector<Json::Value>& out);
    void onBackpack(const Json::Value& req, std::vector<Json::Value>& out);
    void onShopShow(const Json::Value& req, std::vector<Json::Value>& out);
    void onShopBuy(const Json::Value& req, std::vector<Json::Value>& out);
    // Real-money orders (GameSessionOrders.cpp).
    void onPayOrder(const Json::Value& req, std::vector<Json::Value>& out);
    void onPayOrderConfirm(const Json::Value& req, std::vector<Json::Value>& out);
    void onEmptyList(int msgid, const Json::Value& req, std::vector<Json::Value>& out);
    std::string newNickname();

    // The duel lobby.
    void onHalls(std::vector<Json::Value>& out);
    void onEnterLobby();
    void onRooms(const Json::Value& req, std::vector<Json::Value>& out);
    void onPvpJoin(const Json::Value& req, std::vector<Json::Value>& out);
    void onPvpCancel(std::vector<Json::Value>& out);
    void onPvpBackpack(std::vector<Json::Value>& out);
    void onEquip(const Json::Value& req, std::vector<Json::Value>& out);
    void onRankingList(std::vector<Json::Value>& out);
    int stampsHeld() const;

    // The live duel (GameSessionDuel.cpp).
    void onDuelSubmit(const Json::Value& req, std::vector<Json::Value>& out);
    void onDuelCard(const Json::Value& req, std::vector<Json::Value>& out);
    void onDuelProp(const Json::Value& req, std::vector<Json::Value>& out);
    int spendDuelItem(int articleNo);
    void onPrizeInfo(const Json::Value& req, std::vector<Json::Value>& out);

    // Pushes and bodies.
    Json::Value storesPush() const;
    Json::Value wealthPush() const;
    Json::Value shelfElement(int shelfNo) const;
    Json::Value questionReply(const Question& q, int index) const;

    // Rules.
    int refuseJoin(int storeNo, int shelfNo) const; // 0 when the player may play the shelf
    int storeStars(int storeNo) const;
    int64_t restLeftMs(int bossShelf) const;
    bool startStage(int shelfNo);
    void askNext(std::vector<Json::Value>& out);
    void finishStage(std::vector<Json::Value>& out);
    std::vector<std::pair<int, int>> newcomerGifts() const;

    // Commits `next` as the player's new state when `write` stored it; false leaves everything.
    template <typename Write> bool commit(Player& next, Write write);

    static Json::Value error(int msgid, int code);
    void reseed();

    GameContext& m_ctx;
    uint64_t m_seat = 0;
    std::optional<Player> m_player;
    Stage m_stage;
    int m_joinedShelf = 0;
    int m_stageCount = 0;
    bool m_loginPending = false;
    std::mt19937_64 m_rng;
};

template <typename Write>
bool GameSession::commit(Player& next, Write write)
{
    Transaction t(m_ctx.store.db());
    if (!t.began() || !write(next) || !t.commit()) {
        SLOG("session %lld: the change was not stored: %s", static_cast<long long>(userNo()), m_ctx.store.db().lastError().c_str());
        return false;
    }
    m_player = std::move(next);
    return true;
}

} // namespace server
