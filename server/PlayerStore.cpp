/*
 * Keeps accounts and what belongs to them in SQLite and turns the rows back into Player values.
 * open comes first: it makes the decoy, opens the database, checks that it takes writes and brings
 * the schema up to date. Guest and channel accounts both go in through insertAccount and come back
 * through load, which gathers the account row and the child tables into one Player. The row
 * writers at the end each run a single statement and open no transaction, while insertGuest and
 * findOrCreateChannel open their own.
 */
#include "PlayerStore.h"

#include "DatabaseWriteCheck.h"
#include "Log.h"

namespace server {
namespace {

// AUTOINCREMENT numbers accounts from 1 and does not reuse a number, so 0 can stand for no
// account. The channel index is partial because guests share an empty channel and agentuid and
// would collide in a full unique index. The ON CONFLICT clauses of the writers rely on the primary
// keys here. With IF NOT EXISTS throughout, the script can run at each start, but it does not
// alter a table that exists; a new column needs a step in createSchema.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts(
  userno INTEGER PRIMARY KEY AUTOINCREMENT,
  userid TEXT NOT NULL UNIQUE,
  salt BLOB NOT NULL,
  pwhash BLOB NOT NULL,
  channel TEXT NOT NULL DEFAULT '',
  agentuid TEXT NOT NULL DEFAULT '',
  username TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  jetton INTEGER NOT NULL DEFAULT 0,
  moneys INTEGER NOT NULL DEFAULT 0,
  gifted INTEGER NOT NULL DEFAULT 0,
  logins INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_by_channel ON accounts(channel, agentuid) WHERE agentuid <> '';
CREATE TABLE IF NOT EXISTS items(userno INTEGER NOT NULL, artno INTEGER NOT NULL, num INTEGER NOT NULL,
  PRIMARY KEY(userno, artno));
CREATE TABLE IF NOT EXISTS stars(userno INTEGER NOT NULL, shelfno INTEGER NOT NULL, stars INTEGER NOT NULL,
  PRIMARY KEY(userno, shelfno));
CREATE TABLE IF NOT EXISTS stores(userno INTEGER NOT NULL, storeno INTEGER NOT NULL, PRIMARY KEY(userno, storeno));
CREATE TABLE IF NOT EXISTS cooldowns(userno INTEGER NOT NULL, shelfno INTEGER NOT NULL, until_ms INTEGER NOT NULL,
  PRIMARY KEY(userno, shelfno));
CREATE TABLE IF NOT EXISTS stamps(userno INTEGER NOT NULL, stampno INTEGER NOT NULL, gold INTEGER NOT NULL,
  silver INTEGER NOT NULL, PRIMARY KEY(userno, stampno));
CREATE TABLE IF NOT EXISTS loadouts(userno INTEGER PRIMARY KEY, card1 INTEGER NOT NULL, card2 INTEGER NOT NULL,
  card3 INTEGER NOT NULL, prop1 INTEGER NOT NULL, prop2 INTEGER NOT NULL, role INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS achievements(userno INTEGER NOT NULL, achno INTEGER NOT NULL, reached_ms INTEGER NOT NULL,
  PRIMARY KEY(userno, achno));
CREATE INDEX IF NOT EXISTS accounts_by_username ON accounts(username);
)SQL";

// readAccountRow reads these columns by position, so the two must change together. userpic is
// there only once createSchema has run.
const char* const kSelectAccount =
    "SELECT userno, userid, agentuid, username, phone, email, jetton, moneys, gifted, logins, userpic FROM accounts WHERE userno = ?1";

void readAccountRow(const Statement& s, Player& p)
{
    p.userNo = s.columnInt(0);
    p.userId = s.columnText(1);
    p.agentUid = s.columnText(2);
    p.username = s.columnText(3);
    p.phone = s.columnText(4);
    p.email = s.columnText(5);
    p.jetton = static_cast<int>(s.columnInt(6));
    p.moneys = static_cast<int>(s.columnInt(7));
    p.gifted = s.columnInt(8) != 0;
    p.logins = static_cast<int>(s.columnInt(9));
    p.picture = s.columnText(10);
}

// Databases made before the head picture was kept lack its column; it is added in place.
bool hasColumn(Database& db, const char* table, const char* column)
{
    Statement s(db.handle(), (std::string("PRAGMA table_info(") + table + ")").c_str());
    while (s.step())
        if (s.columnText(1) == column)
            return true;
    return false;
}

} // namespace

bool PlayerStore::open(const std::string& path, bool fullSync)
{
    if (!makeDecoy() || !m_db.open(path, fullSync))
        return false;
    // Found here, a database that cannot be written stops the start; found later, it would
    // refuse every login with result 9.
    std::string reason;
    if (!databaseTakesWrites(m_db.handle(), reason)) {
        SLOG("db: %s cannot be written: %s", path.c_str(), reason.c_str());
        return false;
    }
    return createSchema();
}

bool PlayerStore::makeDecoy()
{
    // The password is dropped when this function returns; its salt and hash stay, in the form
    // credentials returns, so login can check against either.
    m_decoy = Credentials {};
    m_decoy.salt = PasswordHasher::randomBytes(16);
    const std::string password = PasswordHasher::randomHex(12);
    if (m_decoy.salt.empty() || password.empty()) {
        SLOG("db: the system's random source failed; no decoy hash for unknown accounts");
        return false;
    }
    m_decoy.stored = m_hasher.hash(password, m_decoy.salt);
    return !m_decoy.stored.empty();
}

bool PlayerStore::createSchema()
{
    if (!m_db.exec(kSchema))
        return false;
    // The CREATE TABLE text has no userpic, so a new database gets the column here too. SQLite
    // adds a NOT NULL column only with a default that is not null.
    return hasColumn(m_db, "accounts", "userpic") || m_db.exec("ALTER TABLE accounts ADD COLUMN userpic TEXT NOT NULL DEFAULT ''");
}

// Adds the account row and its store 1. The two belong together, so the caller must hold a
// Transaction and commit only when a player comes back. The load at the end sees the uncommitted
// rows because it uses the same connection. A duplicate user id or channel pair fails the insert
// and gives nothing.
std::optional<Player> PlayerStore::insertAccount(const std::string& userId, const std::string& salt, const std::string& hash,
    const std::string& channel, const std::string& agentUid, const std::string& nickname, int jetton, int moneys)
{
    Statement insert(m_db.handle(),
        "INSERT INTO accounts(userid, salt, pwhash, channel, agentuid, username, jetton, moneys) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, userId).bindBlob(2, salt).bindBlob(3, hash).bind(4, channel).bind(5, agentUid).bind(6, nickname)
        .bind(7, jetton).bind(8, moneys);
    if (!insert.run())
        return std::nullopt;
    // Taken before the insert into stores, which gets a row id of its own.
    const int64_t userNo = m_db.lastInsertId();
    Statement store(m_db.handle(), "INSERT OR IGNORE INTO stores(userno, storeno) VALUES(?1, 1)");
    store.bind(1, userNo);
    if (!store.run())
        return std::nullopt;
    return load(userNo);
}

bool PlayerStore::makeGuestSecret(GuestSecret& secret)
{
    secret.salt = PasswordHasher::randomBytes(16);
    secret.password = PasswordHasher::randomHex(12);
    const std::string id = PasswordHasher::randomHex(8);
    // Eight random bytes give "g" and 16 hex digits. A failed id must stay empty, or a bare "g"
    // would pass the check below.
    secret.userId = id.empty() ? std::string() : "g" + id;
    return !secret.salt.empty() && !secret.password.empty() && !secret.userId.empty();
}

std::optional<Player> PlayerStore::insertGuest(const GuestSecret& secret, const std::string& nickname, int jetton, int moneys)
{
    // No guest is stored without a password hash; createGuest relies on this and does not test the
    // hash itself.
    if (secret.hash.empty())
        return std::nullopt;
    Transaction t(m_db);
    std::optional<Player> p = insertAccount(secret.userId, secret.salt, secret.hash, "", "", nickname, jetton, moneys);
    if (!p || !t.commit())
        return std::nullopt;
    return p;
}

std::optional<Player> PlayerStore::createGuest(std::string& password, const std::string& nickname, int jetton, int moneys)
{
    GuestSecret secret;
    if (!makeGuestSecret(secret))
        return std::nullopt;
    secret.hash = m_hasher.hash(secret.password, secret.salt);
    // Set before the insert, so it is of use only when a player is returned.
    password = secret.password;
    return insertGuest(secret, nickname, jetton, moneys);
}

std::optional<Credentials> PlayerStore::credentials(const std::string& userId)
{
    Statement find(m_db.handle(), "SELECT userno, salt, pwhash, channel FROM accounts WHERE userid = ?1");
    find.bind(1, userId);
    if (!find.step() || !find.columnText(3).empty())
        return std::nullopt; // unknown, or a channel account (those log in through their channel)
    return Credentials { find.columnInt(0), find.columnBlob(1), find.columnBlob(2) };
}

std::optional<Player> PlayerStore::findOrCreateChannel(const std::string& channel, const std::string& agentUid,
    const std::function<std::string()>& nickname, int jetton, int moneys, bool& created)
{
    created = false;
    {
        Statement find(m_db.handle(), "SELECT userno FROM accounts WHERE channel = ?1 AND agentuid = ?2");
        find.bind(1, channel).bind(2, agentUid);
        if (find.step())
            return load(find.columnInt(0));
        // step is false both for no row and for an error; without this test a database error would
        // go on to create an account.
        if (find.failed())
            return std::nullopt;
    }
    // Channel accounts have no password of ours: "!" is a hash that no password matches.
    const std::string id = PasswordHasher::randomHex(8);
    if (id.empty())
        return std::nullopt;
    Transaction t(m_db);
    // nickname is called only here, so it does not run for a user who already has an account.
    std::optional<Player> p = insertAccount("c" + id, "", "!", channel, agentUid, nickname(), jetton, moneys);
    if (!p || !t.commit())
        return std::nullopt;
    created = true;
    return p;
}

std::optional<Player> PlayerStore::login(const std::string& userId, const std::string& password)
{
    const std::optional<Credentials> c = credentials(userId);
    const Credentials& checked = c ? *c : m_decoy;
    // verify stands before the test of c so that an unknown account costs a hash too; the other
    // way round, || would skip it. The test of c still refuses a password that happened to match
    // the decoy.
    if (!m_hasher.verify(password, checked.salt, checked.stored) || !c)
        return std::nullopt;
    return load(c->userNo);
}

// Gives nothing when the account is unknown or a read fails, so a player with part of the items
// missing is not taken for a complete one.
std::optional<Player> PlayerStore::load(int64_t userNo)
{
    Player p;
    {
        Statement s(m_db.handle(), kSelectAccount);
        s.bind(1, userNo);
        if (!s.step())
            return std::nullopt;
        readAccountRow(s, p);
    }
    if (!loadChildren(p))
        return std::nullopt;
    return p;
}

bool PlayerStore::loadChildren(Player& p)
{
    // Leaving out rows without a positive count keeps the rule of Player::items that a listed
    // article is held.
    Statement items(m_db.handle(), "SELECT artno, num FROM items WHERE userno = ?1 AND num > 0");
    items.bind(1, p.userNo);
    while (items.step())
        p.items[static_cast<int>(items.columnInt(0))] = static_cast<int>(items.columnInt(1));
    Statement stars(m_db.handle(), "SELECT shelfno, stars FROM stars WHERE userno = ?1");
    stars.bind(1, p.userNo);
    while (stars.step())
        p.stars[static_cast<int>(stars.columnInt(0))] = static_cast<int>(stars.columnInt(1));
    Statement stores(m_db.handle(), "SELECT storeno FROM stores WHERE userno = ?1");
    stores.bind(1, p.userNo);
    while (stores.step())
        p.stores.insert(static_cast<int>(stores.columnInt(0)));
    p.stores.insert(1);
    Statement cool(m_db.handle(), "SELECT shelfno, until_ms FROM cooldowns WHERE userno = ?1");
    cool.bind(1, p.userNo);
    while (cool.step())
        p.cooldowns[static_cast<int>(cool.columnInt(0))] = cool.columnInt(1);
    Statement stamps(m_db.handle(), "SELECT stampno, gold, silver FROM stamps WHERE userno = ?1");
    stamps.bind(1, p.userNo);
    while (stamps.step())
        p.stamps[static_cast<int>(stamps.columnInt(0))] = { static_cast<int>(stamps.columnInt(1)), static_cast<int>(stamps.columnInt(2)) };
    Statement loadout(m_db.handle(), "SELECT card1, card2, card3, prop1, prop2, role FROM loadouts WHERE userno = ?1");
    loadout.bind(1, p.userNo);
    // Columns 0 to 2 are the cards, 3 and 4 the props, 5 the role; i = 1 in the second loop reads
    // column 4, prop2. Without a row the slots keep their zeros.
    if (loadout.step()) {
        for (int i = 0; i < 3; ++i)
            p.loadout.cards[static_cast<size_t>(i)] = static_cast<int>(loadout.columnInt(i));
        for (int i = 0; i < 2; ++i)
            p.loadout.props[static_cast<size_t>(i)] = static_cast<int>(loadout.columnInt(3 + i));
        p.loadout.role = static_cast<int>(loadout.columnInt(5));
    }
    // Achievements reached in the same millisecond are ordered by number, so the list comes out
    // the same at each load.
    Statement achieved(m_db.handle(), "SELECT achno FROM achievements WHERE userno = ?1 ORDER BY reached_ms, achno");
    achieved.bind(1, p.userNo);
    while (achieved.step())
        p.achievements.push_back(static_cast<int>(achieved.columnInt(0)));
    // The loops above end alike on the last row and on an error; only failed() tells a short list
    // from a broken read.
    return !(items.failed() || stars.failed() || stores.failed() || cool.failed() || stamps.failed() || loadout.failed()
        || achieved.failed());
}

bool PlayerStore::usernameTaken(const std::string& name)
{
    // The comparison is exact, so "Anna" and "anna" are different names. The index
    // accounts_by_username serves this lookup but is not unique.
    Statement s(m_db.handle(), "SELECT 1 FROM accounts WHERE username = ?1 LIMIT 1");
    s.bind(1, name);
    return s.step();
}

// Writes the values of p as they are, not differences, so p must hold the current state or newer
// balances are overwritten. The picture and the child tables are left alone.
bool PlayerStore::saveProfile(const Player& p)
{
    Statement s(m_db.handle(),
        "UPDATE accounts SET username = ?2, phone = ?3, email = ?4, jetton = ?5, moneys = ?6, gifted = ?7, logins = ?8 WHERE userno = ?1");
    s.bind(1, p.userNo).bind(2, p.username).bind(3, p.phone).bind(4, p.email).bind(5, p.jetton).bind(6, p.moneys)
        .bind(7, p.gifted ? 1 : 0).bind(8, p.logins);
    return s.run();
}

bool PlayerStore::setItem(int64_t userNo, int articleNo, int count)
{
    // A count of 0 or less removes the row. Any other count replaces the stored one: with 5
    // stored, a count of 3 leaves 3, not 8.
    if (count <= 0) {
        Statement s(m_db.handle(), "DELETE FROM items WHERE userno = ?1 AND artno = ?2");
        s.bind(1, userNo).bind(2, articleNo);
        return s.run();
    }
    Statement s(m_db.handle(), "INSERT INTO items(userno, artno, num) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(userno, artno) DO UPDATE SET num = excluded.num");
    s.bind(1, userNo).bind(2, articleNo).bind(3, count);
    return s.run();
}

bool PlayerStore::setStars(int64_t userNo, int shelfNo, int stars)
{
    // Overwrites without comparing: 3 stars followed by 2 leaves 2, so keeping the best is up to
    // the caller.
    Statement s(m_db.handle(), "INSERT INTO stars(userno, shelfno, stars) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(userno, shelfno) DO UPDATE SET stars = excluded.stars");
    s.bind(1, userNo).bind(2, shelfNo).bind(3, stars);
    return s.run();
}

bool PlayerStore::unlockStore(int64_t userNo, int storeNo)
{
    // Unlocking a store twice meets the primary key and is ignored, which still counts as success.
    Statement s(m_db.handle(), "INSERT OR IGNORE INTO stores(userno, storeno) VALUES(?1, ?2)");
    s.bind(1, userNo).bind(2, storeNo);
    return s.run();
}

bool PlayerStore::setCooldown(int64_t userNo, int shelfNo, int64_t untilMs)
{
    // untilMs is a point in time, not a length. The row stays after that time has passed, and
    // loadChildren loads it all the same.
    Statement s(m_db.handle(), "INSERT INTO cooldowns(userno, shelfno, until_ms) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(userno, shelfno) DO UPDATE SET until_ms = excluded.until_ms");
    s.bind(1, userNo).bind(2, shelfNo).bind(3, untilMs);
    return s.run();
}

bool PlayerStore::setStamp(int64_t userNo, int stampNo, StampCount count)
{
    // Both counts are replaced, so a caller that changes one must pass the other as it stands.
    Statement s(m_db.handle(), "INSERT INTO stamps(userno, stampno, gold, silver) VALUES(?1, ?2, ?3, ?4) "
                               "ON CONFLICT(userno, stampno) DO UPDATE SET gold = excluded.gold, silver = excluded.silver");
    s.bind(1, userNo).bind(2, stampNo).bind(3, count.gold).bind(4, count.silver);
    return s.run();
}

bool PlayerStore::setLoadout(int64_t userNo, const Loadout& l)
{
    // A player has one row, replaced whole; a slot that was emptied must come in as 0.
    Statement s(m_db.handle(), "INSERT INTO loadouts(userno, card1, card2, card3, prop1, prop2, role) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                               "ON CONFLICT(userno) DO UPDATE SET card1 = excluded.card1, card2 = excluded.card2, card3 = excluded.card3, "
                               "prop1 = excluded.prop1, prop2 = excluded.prop2, role = excluded.role");
    s.bind(1, userNo).bind(2, l.cards[0]).bind(3, l.cards[1]).bind(4, l.cards[2]).bind(5, l.props[0]).bind(6, l.props[1]).bind(7, l.role);
    return s.run();
}

} // namespace server
