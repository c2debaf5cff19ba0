// PvpFixture — the server fixture for the duel lobby: nickname lists of six combinations in the
// data folder, no bot rival unless a test asks for one, and helpers that read a reply's exact
// bytes, change a player's rows in the database between logins, and log a player in again.
#pragma once

#include "ServerFixture.h"

#include "protocol/MessageCatalogue.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace servertest {

// Two list-1 names and three list-2 names: six nicknames "快乐的熊" … "勇敢的猫".
inline const std::vector<std::string> kFixtureNicknames { "快乐的熊", "快乐的猫", "聪明的熊", "聪明的猫", "勇敢的熊", "勇敢的猫" };

class PvpFixture : public ServerFixture {
protected:
    void SetUp() override
    {
        writeFile(dir() + "/Resources/Data/JsonData/NickNameList1st.json", "{\"Name\":[\"熊\",\"猫\"]}");
        writeFile(dir() + "/Resources/Data/JsonData/NickNameList2ed.json", "{\"Name\":[\"快乐的\",\"聪明的\",\"勇敢的\"]}");
        startServer();
    }

    void adjust(server::ServerOptions& o) override
    {
        o.botWaitSeconds = botWait;
        o.matchTimeoutSeconds = 30;
        adjustPvp(o);
    }
    virtual void adjustPvp(server::ServerOptions&) {}

    // The next message `msgid` as the exact body the server wrote (others are kept in seen()).
    static std::string awaitRaw(server::BotClient& bot, int msgid)
    {
        for (;;) {
            std::string body;
            if (!bot.receiveRaw(body))
                return "(nothing: " + bot.lastError() + ")";
            Json::Value message;
            if (server::wire::parse(body, message) && server::wire::readInt(message, "msgid") == msgid)
                return body;
            bot.seen().push_back(message);
        }
    }

    // Whether a message `msgid` already arrived, taking it out of seen().
    static bool sawMessage(server::BotClient& bot, int msgid)
    {
        Json::Value message;
        for (auto it = bot.seen().begin(); it != bot.seen().end(); ++it)
            if (server::wire::readInt(*it, "msgid") == msgid) {
                bot.seen().erase(it);
                return true;
            }
        return false;
    }

    // Two round trips, after which every earlier request of this connection was answered and every
    // push of the loop rounds that handled them arrived: a round's pushes leave with its replies, and
    // the second request is handled in a later round than the first.
    static void sync(server::BotClient& bot)
    {
        for (int trip = 0; trip < 2; ++trip) {
            Json::Value pack;
            ASSERT_TRUE(bot.request(protocol::CMD_PK1_BACKPACK, Json::Value(Json::objectValue), protocol::CMD_PK1_BACKPACK_REPLY, pack))
                << bot.lastError();
        }
    }

    static void join(server::BotClient& bot, int roomNo)
    {
        Json::Value body(Json::objectValue);
        body["rno"] = roomNo;
        ASSERT_TRUE(bot.send(protocol::CMD_PK1_JOIN, body)) << bot.lastError();
    }

    static int cancel(server::BotClient& bot)
    {
        Json::Value reply;
        if (!bot.request(protocol::CMD_PK1_CANCEL, Json::Value(Json::objectValue), protocol::CMD_PK1_CANCEL_REPLY, reply))
            return -1;
        return resultOf(reply);
    }

    // Runs SQL on the server's database while it runs (the server reads a player only at login).
    void sql(const std::string& statement)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir() + "/players.db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << statement;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // One integer the database holds.
    int64_t sqlNumber(const std::string& query)
    {
        sqlite3* db = nullptr;
        sqlite3_open((dir() + "/players.db").c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* s = nullptr;
        int64_t value = -1;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return value;
    }

    // A new guest whose rows `setup` (SQL with ":u" standing for the user number) changes before
    // the player logs in again.
    std::unique_ptr<server::BotClient> preparedGuest(const std::string& setup)
    {
        auto first = guest();
        const std::string userId = first->loginReply()["userid"].asString();
        const std::string password = first->loginReply()["password"].asString();
        const std::string userNo = std::to_string(first->loginReply()["userno"].asInt64());
        first.reset();
        passwords[userId] = password;
        std::string statement = setup;
        for (size_t at = statement.find(":u"); at != std::string::npos; at = statement.find(":u", at))
            statement.replace(at, 2, userNo);
        sql(statement);
        auto bot = connected();
        EXPECT_TRUE(bot->login(userId, password)) << bot->lastError();
        return bot;
    }

    int botWait = 0;
    std::map<std::string, std::string> passwords; // of the prepared guests, by user id
};

} // namespace servertest
