// ServerFixture — starts a game server in-process on ports the system picks, over a small data
// folder written for the test (two dozen questions per bank, a handful of articles and stamps), a
// fresh database and a clock the test moves by hand. Owns the temporary folder and the loop thread.
#pragma once

#include "BotClient.h"
#include "Server.h"
#include "WireJson.h"

#include "support/FileText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace servertest {

using testsupport::writeFile;

// A Resources folder with every bank holding questions 1..perBank, the fixture articles and stamps.
inline void writeFixtureData(const std::string& resources, int perBank = 12)
{
    for (const char* bank : server::GameData::kBanks) {
        Json::Value root(Json::objectValue);
        for (int i = 1; i <= perBank; ++i) {
            Json::Value q(Json::objectValue);
            q["SYS_No"] = i;
            q["SYS_Text"] = std::string(bank) + " question " + std::to_string(i);
            q["QST_A"] = "right";
            q["QST_B"] = "wrong";
            q["QST_C"] = "wrong";
            q["QST_D"] = "wrong";
            root["data"].append(q);
        }
        writeFile(resources + "/Data/TopicData/" + bank + "TopicData.json", server::wire::write(root));
    }
    // number, type, class value, buy limit, prop type, class name
    struct Row { int no, type, value, limit, propType; const char* className; };
    const Row rows[] = {
        { 1, 1, 1, 5, 0, "card" },  // a one-star question card, at most five held
        { 2, 1, 2, 0, 0, "card" },  // a two-star question card, no limit
        { 46, 2, 0, 0, 1, "D1" },   // add-time prop
        { 47, 2, 0, 3, 3, "D2" },   // remove-a-wrong-answer prop, at most three held
        { 48, 2, 0, 0, 3, "D3" },   // double-money prop
        { 49, 2, 0, 0, 2, "D4" },   // a duel prop, not for quiz stages
        { 51, 3, 0, 0, 0, "role" }, // a role
        { 60, 4, 0, 0, 0, "coins" },  // a currency item, sold for real money
        { 61, 4, 0, 0, 0, "5000钞票" }, // five thousand "jetton" for fifty "moneys"
        { 63, 4, 0, 0, 0, "6张购物卡" } // six shop cards for six units of real money
    };
    Json::Value articles(Json::objectValue);
    for (const Row& r : rows) {
        Json::Value a(Json::objectValue);
        a["ArtNo"] = r.no;
        a["ArtType"] = r.type;
        a["ArtClassValue"] = r.value;
        a["ArtBuyLimit"] = r.limit;
        a["ArtPropType"] = r.propType;
        a["ArtClassName"] = r.className;
        a["ArtCaption"] = "article " + std::to_string(r.no);
        articles["data"].append(a);
    }
    writeFile(resources + "/Data/CardData/ArticleData.json", server::wire::write(articles));
    writeFile(resources + "/Data/CardData/YinHuaData.json",
        "{\"data\":[{\"SYS_No\":\"7\",\"GDS_ChangeGold\":1,\"GDS_ChangeSilver\":3},{\"SYS_No\":8,\"GDS_ChangeGold\":2}]}");
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { startServer(); }
    void TearDown() override { stopServer(); }

    virtual void adjust(server::ServerOptions&) {}

    void startServer(uint64_t seed = 1)
    {
        if (!m_dataWritten) {
            writeFixtureData(m_dir + "/Resources");
            m_dataWritten = true;
        }
        server::ServerOptions o;
        o.gatewayPort = 0;
        o.gamePort = 0;
        o.httpPort = 0;
        o.dataDir = m_dir + "/Resources";
        o.dbPath = m_dir + "/players.db";
        o.packagesDir = m_dir + "/packages";
        o.seed = seed;
        o.hashIterations = 1000;
        o.fullSync = false;
        o.clock = [this] { return m_now.load(); };
        // The tests' bots answer at once on a clock that stands still; the tests of the human pace
        // set these back.
        o.minAnswerMs = 0;
        o.stageStartsPerMinute = 0;
        adjust(o);
        m_server = std::make_unique<server::Server>(o);
        ASSERT_TRUE(m_server->start());
        m_thread = std::thread([this] { m_server->run(); });
    }

    void stopServer()
    {
        if (!m_server)
            return;
        m_server->stop();
        m_thread.join();
        m_server.reset();
    }

    // A bot connected to the game port and logged in as a new guest.
    std::unique_ptr<server::BotClient> guest()
    {
        auto bot = std::make_unique<server::BotClient>();
        bot->setTimeoutMs(5000);
        EXPECT_TRUE(bot->connect(gamePort())) << bot->lastError();
        EXPECT_TRUE(bot->login()) << bot->lastError();
        return bot;
    }

    std::unique_ptr<server::BotClient> connected()
    {
        auto bot = std::make_unique<server::BotClient>();
        bot->setTimeoutMs(5000);
        EXPECT_TRUE(bot->connect(gamePort())) << bot->lastError();
        return bot;
    }

    void advanceSeconds(int seconds) { m_now += 1000LL * seconds; }
    int gatewayPort() const { return m_server->gatewayPort(); }
    int gamePort() const { return m_server->gamePort(); }
    int httpPort() const { return m_server->httpPort(); }
    const std::string& dir() const { return m_dir; }

    testsupport::TempFolder m_folder{"server"};
    const std::string m_dir = m_folder.dir().string();
    bool m_dataWritten = false; // the data and the database outlive a restart within the test
    std::atomic<int64_t> m_now { 1700000000000LL };
    std::unique_ptr<server::Server> m_server;
    std::thread m_thread;
};

inline Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    Json::Value v(Json::objectValue);
    for (const auto& [key, value] : members)
        v[key] = value;
    return v;
}

inline int resultOf(const Json::Value& reply)
{
    return server::wire::readInt(reply, "result");
}

} // namespace servertest
