// A database written before the duel lobby existed opens with everything in it: the accounts gain
// the head-picture column in place, and the lobby's tables are added empty.
#include "PlayerStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

// The test writes the old file by hand with plain SQLite calls, then reads it back only through
// PlayerStore, so a pass means the store itself brought the file up to date.
TEST(StoreUpgrade, AnOlderDatabaseKeepsItsPlayersAndGainsTheNewColumnsAndTables)
{
    testsupport::TempFolder folder("store-upgrade");
    const std::string path = folder.path() + "old.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The old schema has just accounts and items, and accounts has no picture column. The first
    // AUTOINCREMENT row gets userno 1, which the items row and load(1) below both rely on.
    ASSERT_EQ(sqlite3_exec(db,
                  "CREATE TABLE accounts(userno INTEGER PRIMARY KEY AUTOINCREMENT, userid TEXT NOT NULL UNIQUE, salt BLOB NOT NULL,"
                  " pwhash BLOB NOT NULL, channel TEXT NOT NULL DEFAULT '', agentuid TEXT NOT NULL DEFAULT '', username TEXT NOT NULL DEFAULT '',"
                  " phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', jetton INTEGER NOT NULL DEFAULT 0,"
                  " moneys INTEGER NOT NULL DEFAULT 0, gifted INTEGER NOT NULL DEFAULT 0, logins INTEGER NOT NULL DEFAULT 0);"
                  "CREATE TABLE items(userno INTEGER NOT NULL, artno INTEGER NOT NULL, num INTEGER NOT NULL, PRIMARY KEY(userno, artno));"
                  "INSERT INTO accounts(userid, salt, pwhash, username, jetton) VALUES('g1', x'00', x'00', '无敌金刚', 1234);"
                  "INSERT INTO items VALUES(1, 51, 1);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    // The second opening meets a file that the first has already upgraded, so adding the column
    // and tables must also work when they are there, and must not reset what the player owns.
    for (int opening = 0; opening < 2; ++opening) {
        server::PlayerStore store(1000);
        ASSERT_TRUE(store.open(path, false)) << "opening " << opening;
        const std::optional<server::Player> p = store.load(1);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->username, "无敌金刚");
        EXPECT_EQ(p->jetton, 1234);
        EXPECT_EQ(p->items.at(51), 1);
        // The old row never had a picture, so the added column has to read as an empty string.
        EXPECT_EQ(p->picture, "");
        EXPECT_TRUE(p->achievements.empty());
        EXPECT_EQ(p->loadout, server::Loadout());
        EXPECT_TRUE(store.usernameTaken("无敌金刚"));
        EXPECT_FALSE(store.usernameTaken("快乐的熊"));
    }
}
