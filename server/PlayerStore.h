// PlayerStore — accounts and player state in SQLite: guest and channel accounts (passwords kept
// only as salted hashes), balances, items, stars per shelf, unlocked stores, shop-manager
// cool-downs, stamps, the duel loadout, the head picture and the achievements reached. Owns the database connection. Used by the event-loop thread only.
//
// Writers change one player's rows inside a Transaction the caller opens and commits before it
// replies, so nothing a reply confirms is lost by a restart. Every statement binds its values.
#pragma once

#include "Database.h"
#include "PasswordHasher.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server {

struct StampCount {
    int gold = 0;
    int silver = 0;
};

// What a player takes into duels: up to three kinds of question cards, two kinds of props and one
// role, by article number; 0 is an empty slot, and the filled slots come first.
struct Loadout {
    std::array<int, 3> cards {};
    std::array<int, 2> props {};
    int role = 0;
    bool operator==(const Loadout& o) const { return cards == o.cards && props == o.props && role == o.role; }
};

struct Player {
    int64_t userNo = 0;
    std::string userId;
    std::string agentUid;
    std::string username;
    std::string phone;
    std::string email;
    int jetton = 0;  // money ("jetton" on the wire)
    int moneys = 0;  // card currency ("moneys" on the wire)
    bool gifted = false; // the newcomer gift was claimed
    int logins = 0;
    std::map<int, int> items;        // article number → count (> 0)
    std::map<int, int> stars;        // shelf number → best stars
    std::set<int> stores;            // unlocked store numbers (store 1 always)
    std::map<int, int64_t> cooldowns; // shop-manager shelf → end of rest, ms since 1970
    std::map<int, StampCount> stamps; // stamp number → counts
    std::string picture;             // head picture as base64 text; empty for the default head
    std::vector<int> achievements;   // achievements reached, in the order they were reached
    Loadout loadout;                 // as last stored; what is still held of it is equipped
};

// A new guest's identity: made on the loop thread, hashed on a worker, then inserted.
struct GuestSecret {
    std::string userId;
    std::string password;
    std::string salt;
    std::string hash;
};

// What checking a password needs, read on the loop thread and compared on a worker.
struct Credentials {
    int64_t userNo = 0;
    std::string salt;
    std::string stored;
};

class PlayerStore {
public:
    explicit PlayerStore(int hashIterations = 20000)
        : m_hasher(hashIterations)
    {
    }

    [[nodiscard]] bool open(const std::string& path, bool fullSync);
    Database& db() { return m_db; }

    const PasswordHasher& hasher() const { return m_hasher; }
    // What a login of an unknown account is checked against: a random salt and the hash of a
    // random password at the hasher's cost, made by open() and never stored or logged. Checking
    // against it costs what a wrong password costs, so a refusal's time does not tell whether the
    // account exists. Its userNo is 0, which no account has.
    const Credentials& decoy() const { return m_decoy; }

    // A random user id, password and salt for a new guest; false when the random source fails.
    [[nodiscard]] static bool makeGuestSecret(GuestSecret& secret);
    // Inserts the guest whose secret was hashed; the clear password is returned once to the client
    // and never stored.
    std::optional<Player> insertGuest(const GuestSecret& secret, const std::string& nickname, int jetton, int moneys);
    // The stored hash of a password account; nothing for unknown and channel accounts.
    std::optional<Credentials> credentials(const std::string& userId);
    // createGuest and login do the hashing on the calling thread (tests, tools).
    std::optional<Player> createGuest(std::string& password, const std::string& nickname, int jetton, int moneys);
    // Creates or finds the account of a channel user; `nickname` names a new account.
    std::optional<Player> findOrCreateChannel(const std::string& channel, const std::string& agentUid,
        const std::function<std::string()>& nickname, int jetton, int moneys, bool& created);
    // Loads the account when the password matches its stored hash; an unknown account is checked
    // against decoy() first, so both refusals take as long.
    std::optional<Player> login(const std::string& userId, const std::string& password);
    std::optional<Player> load(int64_t userNo);
    // Whether an account already goes by this nickname.
    bool usernameTaken(const std::string& name);

    // Row writers; call inside a Transaction.
    [[nodiscard]] bool saveProfile(const Player& p);
    [[nodiscard]] bool setItem(int64_t userNo, int articleNo, int count);
    [[nodiscard]] bool setStars(int64_t userNo, int shelfNo, int stars);
    [[nodiscard]] bool unlockStore(int64_t userNo, int storeNo);
    [[nodiscard]] bool setCooldown(int64_t userNo, int shelfNo, int64_t untilMs);
    [[nodiscard]] bool setStamp(int64_t userNo, int stampNo, StampCount count);
    [[nodiscard]] bool setLoadout(int64_t userNo, const Loadout& loadout);

private:
    bool createSchema();
    bool makeDecoy();
    std::optional<Player> insertAccount(const std::string& userId, const std::string& salt, const std::string& hash,
        const std::string& channel, const std::string& agentUid, const std::string& nickname, int jetton, int moneys);
    bool loadChildren(Player& p);

    Database m_db;
    PasswordHasher m_hasher;
    Credentials m_decoy;
};

} // namespace server
