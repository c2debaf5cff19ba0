// The client's framed connection speaking to the reference server, in this process, on loopback
// ports the system picks.
#include "Server.h"

#include "net/CClientSocket.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "support/ConnectionList.h"
#include "support/FrameQueueWait.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Runs a real server on a background thread for each test and talks to it over loopback through
// the client's own socket class. SetUp starts the server before the thread enters its loop, so the
// ports are known by the time a test asks for them. A test sends bodies with sendCommand and takes
// the answers with nextMessage, which removes one received command per call, so messages are read
// in the order they arrived. TearDown closes the client connections first, then stops the loop,
// joins the thread and destroys the server.
class ConnectionServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp at once and leaves m_server null, which TearDown
        // allows for.
        ASSERT_TRUE(m_folder.made());
        server::ServerOptions options;
        options.gatewayPort = 0;
        options.gamePort = 0;
        options.httpPort = 0;
        options.dataDir = std::string(SHELVIO_SOURCE_DIR) + "/Resources";
        options.dbPath = m_folder.path() + "test.db";
        options.hashIterations = 10;
        options.fullSync = false;
        options.workerThreads = 1;
        m_server = std::make_unique<server::Server>(options);
        ASSERT_TRUE(m_server->start());
        m_loop = std::thread([this] { m_server->run(); });
    }

    void TearDown() override
    {
        m_connections.closeAll();
        // stop() has to come before join(), or the join would wait for a loop that nobody ended.
        // The thread is not joinable when start() failed, because SetUp returned before creating
        // it.
        if (m_server) {
            m_server->stop();
            if (m_loop.joinable())
                m_loop.join();
        }
        // Only after the join, since the thread's lambda calls run() through m_server.
        m_server.reset();
    }

    static bool waitFor(const std::function<bool()>& pred)
    {
        return testsupport::waitFor(pred, std::chrono::seconds(10));
    }

    CClientSocket* connect(int port)
    {
        CClientSocket* connection = m_connections.make();
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(connection->Connect("127.0.0.1", port));
        return connection;
    }

    // The next received body parsed as JSON (null when none came or it does not parse).
    static Json::Value nextMessage(CClientSocket* connection)
    {
        Json::Value message;
        if (!waitFor([&] { return connection->getRecvCommand() != nullptr; }))
            return message;
        const RecvCommand* command = connection->getRecvCommand();
        // The body is copied by its size, so it needs no terminating zero, and the copy is made
        // before the command is removed.
        std::istringstream in(std::string(command->getData(), command->getSize()));
        Json::CharReaderBuilder builder;
        std::string errors;
        if (!Json::parseFromStream(builder, in, &message, &errors))
            message = Json::Value();
        // Also reached when parsing failed, so a bad body does not block the next call.
        connection->removeRecvCommand();
        return message;
    }

    // The wire form: compact JSON, members in ascending order, one line feed.
    static std::string wire(const Json::Value& body)
    {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return Json::writeString(builder, body) + "\n";
    }

    testsupport::TempFolder m_folder{"net-server"};
    std::unique_ptr<server::Server> m_server;
    std::thread m_loop;
    testsupport::ConnectionList m_connections{std::chrono::seconds(10)};
};

TEST_F(ConnectionServer, GatewayAnswersAccessWithTheGameAddress)
{
    CClientSocket* gateway = connect(m_server->gatewayPort());
    // 7 counts the six letters and the line feed, without the terminating zero.
    ASSERT_TRUE(gateway->sendCommand("access\n", 7));
    const Json::Value reply = nextMessage(gateway);
    ASSERT_TRUE(reply.isObject());
    EXPECT_EQ(reply["url"].asString(), "127.0.0.1");
    EXPECT_EQ(reply["port"].asInt(), m_server->gamePort());
    // The gateway closes after answering; the connection notices.
    EXPECT_TRUE(waitFor([&] { return gateway->IsDisconnecting(); }));
}

TEST_F(ConnectionServer, GuestLoginIsAnsweredAndKeepAliveIsAccepted)
{
    CClientSocket* game = connect(m_server->gamePort());
    Json::Value login(Json::objectValue);
    login["deviceid"] = "net-test-device";
    login["os"] = "Android";
    login["network"] = 1;
    login["client"] = "net test";
    login["agentuid"] = "";
    login["agentsession"] = "";
    login["userid"] = "";
    login["password"] = "";
    login["msgid"] = 1;
    const std::string body = wire(login);
    ASSERT_TRUE(game->sendCommand(body.data(), static_cast<int>(body.size())));

    const Json::Value reply = nextMessage(game);
    ASSERT_TRUE(reply.isObject());
    EXPECT_EQ(reply["msgid"].asInt(), 2);
    // A reply without a result member counts as success here.
    EXPECT_EQ(reply.get("result", 0).asInt(), 0);
    EXPECT_FALSE(reply["userid"].asString().empty());

    // After the keep-alive the connection still serves requests; the pushes that follow the login
    // arrive as whole messages on the way.
    ASSERT_TRUE(game->sendCommand("{}", 2));
    Json::Value backpack(Json::objectValue);
    backpack["msgid"] = 101;
    const std::string request = wire(backpack);
    ASSERT_TRUE(game->sendCommand(request.data(), static_cast<int>(request.size())));
    bool answered = false;
    // At most 20 messages are looked through for the answer, 102 to request 101. If nothing
    // arrives within the wait, nextMessage gives null and the ASSERT ends the test.
    for (int i = 0; i < 20 && !answered; ++i) {
        const Json::Value message = nextMessage(game);
        ASSERT_TRUE(message.isObject()) << "message " << i;
        answered = message["msgid"].asInt() == 102;
    }
    EXPECT_TRUE(answered);
    EXPECT_FALSE(game->IsDisconnecting());
}

} // namespace
