// The server as its own process: the listening line, a clean stop on SIGTERM, and a hard kill in
// the middle of play that loses nothing a reply had confirmed.
#include "ServerFixture.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed on so that the child runs with the
// same environment as the test.
extern char** environ;

using namespace servertest;

namespace {

// shelvio-server started with ports 0; reads its "listening …" line.
class ServerProcess {
public:
    // Ties the child's standard output to a pipe and blocks until its first line arrives. True
    // means that all three port numbers were read from that line.
    bool start(const std::string& dir)
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = std::string(SHELVIO_BINARY_DIR) + "/shelvio-server";
        // The paths depend on dir alone, so a second process started with the same dir opens the
        // database the first one left behind.
        const std::string data = dir + "/Resources", db = dir + "/players.db", log = dir + "/server.log";
        const char* argv[] = { exe.c_str(), "--gateway-port", "0", "--game-port", "0", "--http-port", "0", "--data", data.c_str(), "--db",
            db.c_str(), "--log", log.c_str(), "--hash-iterations", "1000",
            "--min-answer-ms", "0", nullptr }; // its bots answer at once; the kill is what is tested
        const int rc = posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            return false;
        }
        m_out = fdopen(out[0], "r");
        char line[256] = {};
        // The write end was closed in this process above. Were it still open, a child that died
        // before printing would leave fgets waiting forever instead of meeting the end of the
        // file.
        if (!m_out || !std::fgets(line, sizeof line, m_out))
            return false;
        m_line = line;
        return std::sscanf(line, "listening gateway=%d game=%d http=%d", &gateway, &game, &http) == 3;
    }

    // Returns the raw wait status, to be read with WIFEXITED and its kin, or -1 when no process is
    // running.
    int stop(int signal)
    {
        if (m_pid <= 0)
            return -1;
        kill(m_pid, signal);
        int status = 0;
        // Waits until the process is really gone, so the next one does not share the database with
        // it.
        waitpid(m_pid, &status, 0);
        // Makes a later call, such as the destructor's, do nothing; the system may have given the
        // old number to another process by then.
        m_pid = -1;
        if (m_out)
            std::fclose(m_out);
        m_out = nullptr;
        return status;
    }

    // A failed ASSERT leaves the test early, and the child must not outlive it.
    ~ServerProcess() { stop(SIGKILL); }

    int gateway = 0, game = 0, http = 0;
    std::string m_line;

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

} // namespace

class Restart : public ::testing::Test {
protected:
    void SetUp() override { writeFixtureData(m_dir + "/Resources"); }
    // Declared before m_dir, which is initialised from it.
    testsupport::TempFolder m_folder{"restart"};
    const std::string m_dir = m_folder.dir().string();
};

TEST_F(Restart, PrintsItsPortsAndStopsCleanlyOnSigterm)
{
    ServerProcess p;
    ASSERT_TRUE(p.start(m_dir)) << p.m_line;
    EXPECT_GT(p.gateway, 0);
    EXPECT_NE(p.gateway, p.game);
    EXPECT_NE(p.game, p.http);
    server::BotClient bot;
    int game = 0;
    ASSERT_TRUE(bot.askGateway(p.gateway, game));
    EXPECT_EQ(game, p.game);
    const int status = p.stop(SIGTERM);
    // True only if the server ended by itself; a process that the signal killed outright would
    // fail here.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Restart, AKillInTheMiddleLosesNothingConfirmed)
{
    // Kept outside the block because the login after the restart needs them.
    std::string userId, password;
    {
        ServerProcess p;
        ASSERT_TRUE(p.start(m_dir));
        server::BotClient bot;
        bot.setTimeoutMs(5000);
        ASSERT_TRUE(bot.connect(p.game));
        ASSERT_TRUE(bot.login()) << bot.lastError();
        userId = bot.loginReply()["userid"].asString();
        password = bot.loginReply()["password"].asString();
        Json::Value end, reply, q;
        ASSERT_TRUE(bot.playStage(1, 1, [](int) { return 1; }, end));
        ASSERT_TRUE(bot.request(107, object({ { "no", 47 }, { "num", 2 } }), 108, reply));
        ASSERT_EQ(resultOf(reply), 0);
        ASSERT_TRUE(bot.request(61, Json::Value(Json::objectValue), 62, reply));
        // Halfway through shelf 2: answers given but no stage end yet.
        ASSERT_TRUE(bot.request(9, object({ { "storeNo", 1 }, { "shelfNo", 2 } }), 10, reply));
        ASSERT_TRUE(bot.request(11, Json::Value(Json::objectValue), 12, q));
        ASSERT_TRUE(bot.request(11, object({ { "submit", 1 } }), 12, q));
        // SIGKILL cannot be caught, so the server gets no chance to save anything on the way out:
        // what the next process knows was stored before this line.
        p.stop(SIGKILL);
    }
    ServerProcess p;
    ASSERT_TRUE(p.start(m_dir));
    server::BotClient bot;
    bot.setTimeoutMs(5000);
    ASSERT_TRUE(bot.connect(p.game));
    ASSERT_TRUE(bot.login(userId, password)) << bot.lastError();
    const Json::Value& login = bot.loginReply();
    // Comes to 1040, so the money changes confirmed before the kill must all have been kept.
    EXPECT_EQ(login["jetton"].asInt(), 1000 + 160 - 120);
    EXPECT_EQ(login["recflg"].asInt(), 1) << "the claimed gift is remembered";
    Json::Value shelves, pack;
    ASSERT_TRUE(bot.request(7, object({ { "storeNo", 1 } }), 8, shelves));
    // Index 1 is the shelf played to its end, index 2 the one cut off by the kill.
    EXPECT_EQ(shelves["shelfs"][1]["Stars"].asInt(), 3);
    EXPECT_EQ(shelves["shelfs"][2]["Stars"].asInt(), 0) << "an unfinished stage gives nothing";
    ASSERT_TRUE(bot.request(101, Json::Value(Json::objectValue), 102, pack));
    // Without this flag, a pack that lacks article 47 would pass, as the loop would check nothing.
    bool found = false;
    for (const Json::Value& prop : pack["playerprop"])
        if (prop["no"].asInt() == 47) {
            EXPECT_EQ(prop["num"].asInt(), 2 + 2);
            found = true;
        }
    EXPECT_TRUE(found) << server::wire::write(pack);
}
