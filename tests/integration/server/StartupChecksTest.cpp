// What the server makes sure of before it listens: a database it can write (else it stops with a
// clear log line and a non-zero exit code), and a decoy hash of the login cost, so that a login of
// an unknown account does the work of a wrong password.
#include "ServerFixture.h"

#include "DatabaseWriteCheck.h"
#include "GameSession.h"
#include "Log.h"
#include "PlayerStore.h"

#include "protocol/MessageCatalogue.h"

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace servertest;

namespace {

// A database file made by the server's own store, with one guest in it.
void makeDatabase(const std::string& path)
{
    server::PlayerStore store(1000);
    ASSERT_TRUE(store.open(path, false));
    std::string password;
    ASSERT_TRUE(store.createGuest(password, "guest", 0, 0).has_value());
}

// Marks the file as written by a newer SQLite (the header's write version, byte 18, above 2):
// SQLite then reads it but never writes it, whoever runs the process, root included.
void makeReadOnlyFormat(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(static_cast<char>(3));
}

// A database with every table of the server (the duel's too), as a server that ran leaves it.
void makeServerDatabase(const std::string& resources, const std::string& path)
{
    server::ServerOptions o;
    o.gatewayPort = o.gamePort = o.httpPort = 0;
    o.dataDir = resources;
    o.dbPath = path;
    o.hashIterations = 1000;
    o.fullSync = false;
    server::Server s(o);
    ASSERT_TRUE(s.start());
}

// Runs the program to its end and gives its exit code; a program still running after 10 s (a
// server that started after all) is killed, and -2 returned.
int exitCodeOf(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    for (int waited = 0; waited < 1000; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

int userVersion(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return version;
}

} // namespace

TEST(DatabaseWriteCheck, RefusesAConnectionOpenedReadOnly)
{
    const testsupport::TempFolder folder("write-check");
    const std::string path = folder.path() + "players.db";
    makeDatabase(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string reason;
    EXPECT_FALSE(server::databaseTakesWrites(db, reason));
    EXPECT_FALSE(reason.empty());
    sqlite3_close(db);
}

TEST(DatabaseWriteCheck, PassesAWritableDatabaseAndLeavesItAsItWas)
{
    const testsupport::TempFolder folder("write-check");
    const std::string path = folder.path() + "players.db";
    makeDatabase(path);
    for (int version : { 0, 7 }) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        std::string reason;
        EXPECT_TRUE(server::databaseTakesWrites(db, reason)) << reason;
        EXPECT_EQ(userVersion(db), version) << "the check's write is rolled back";
        EXPECT_EQ(sqlite3_get_autocommit(db), 1) << "and no transaction is left open";
        sqlite3_close(db);
    }
}

TEST(DatabaseWriteCheck, ADatabaseThatCannotBeWrittenStopsTheStore)
{
    const testsupport::TempFolder folder("write-check");
    const std::string path = folder.path() + "players.db";
    makeDatabase(path);
    makeReadOnlyFormat(path);
    {
        // SQLite opens such a file and reads it: without the check, the store would open.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM accounts", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    server::Log::setQuiet(true);
    server::PlayerStore store(1000);
    EXPECT_FALSE(store.open(path, false));
    server::Log::setQuiet(false);
}

TEST(DatabaseWriteCheck, TheServerExitsAtStartOnADatabaseItCannotWrite)
{
    const testsupport::TempFolder folder("write-check");
    writeFixtureData(folder.path() + "Resources");
    const std::string db = folder.path() + "players.db";
    const std::string log = folder.path() + "server.log";
    makeServerDatabase(folder.path() + "Resources", db);
    makeReadOnlyFormat(db);
    const int code = exitCodeOf({ std::string(SHELVIO_BINARY_DIR) + "/shelvio-server", "--gateway-port", "0", "--game-port", "0", "--http-port",
        "0", "--data", folder.path() + "Resources", "--db", db, "--log", log, "--hash-iterations", "1000" });
    EXPECT_EQ(code, 1);
    const std::string text = testsupport::readFile(log);
    EXPECT_NE(text.find("db: " + db + " cannot be written: "), std::string::npos) << text;
    EXPECT_EQ(text.find("listening"), std::string::npos) << text;
}

TEST(LoginDecoy, IsMadeAtStartAtTheHashersCostAndDiffersEveryStart)
{
    server::PlayerStore first(1000);
    server::PlayerStore second(1000);
    ASSERT_TRUE(first.open(":memory:", false));
    ASSERT_TRUE(second.open(":memory:", false));
    for (const server::PlayerStore* store : { &first, &second }) {
        EXPECT_EQ(store->decoy().userNo, 0);
        EXPECT_EQ(store->decoy().salt.size(), 16u);
        EXPECT_EQ(store->decoy().stored.rfind("1000$", 0), 0u) << "hashed at the cost of every new password";
        EXPECT_EQ(store->decoy().stored.size(), 5u + 32u);
    }
    EXPECT_NE(first.decoy().salt, second.decoy().salt) << "no built-in decoy";
    EXPECT_NE(first.decoy().stored, second.decoy().stored);
}

TEST(LoginDecoy, AnUnknownAccountTakesTheWayOfAWrongPassword)
{
    const testsupport::TempFolder folder("login-decoy");
    writeFixtureData(folder.path() + "Resources");
    server::GameData data;
    data.load(folder.path() + "Resources");
    const server::World world(data);
    server::PlayerStore store(1000);
    ASSERT_TRUE(store.open(":memory:", false));
    std::string password;
    const std::optional<server::Player> known = store.createGuest(password, "guest", 0, 0);
    ASSERT_TRUE(known.has_value());
    bool created = false;
    const std::optional<server::Player> channel = store.findOrCreateChannel("360", "qihu-42", [] { return std::string("channel"); }, 0, 0, created);
    ASSERT_TRUE(channel.has_value());
    server::GameContext context { data, world, store, [] { return int64_t { 1700000000000LL }; }, 1, false, "" };

    const struct { const char* name; std::string userId; } cases[] = {
        { "a known account with a wrong password", known->userId },
        { "an unknown account", "g0000000000000000" },
        { "a channel account by password", channel->userId },
    };
    server::Log::setQuiet(true);
    for (const auto& c : cases) {
        server::GameSession session(context);
        std::vector<Json::Value> out;
        server::GameSession::Deferred deferred;
        session.handle(object({ { "msgid", protocol::CMD_LOGIN }, { "userid", c.userId }, { "password", "wrong" } }), out, &deferred);
        EXPECT_TRUE(out.empty()) << c.name << ": no reply before the hash";
        ASSERT_TRUE(deferred.work && deferred.finish) << c.name << ": the check is left for a hashing thread";
        deferred.work();
        deferred.finish(out);
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(server::wire::write(out[0]), "{\"msgid\":2,\"result\":4}\n") << c.name;
        EXPECT_FALSE(session.loggedIn()) << c.name;
    }
    server::Log::setQuiet(false);
    EXPECT_FALSE(store.login("g0000000000000000", "").has_value());
    EXPECT_TRUE(store.login(known->userId, password).has_value());
}
