// The check and the install against the reference server's own HTTP endpoint and packages folder.
#include "UpdateFixture.h"

#include "Server.h"

using namespace updatetest;

namespace {

// The reference server on free loopback ports, serving the packages folder given.
class ReferenceServer {
public:
    // The folder must end with a slash, since file names are appended to it directly. A failed
    // start does not throw here; the test has to ask started() before it uses url().
    explicit ReferenceServer(const std::string& folder)
    {
        server::ServerOptions o;
        // Port 0 lets the system pick a free port, so the real number is known only after the
        // start and url() reads it from the server.
        o.gatewayPort = 0;
        o.gamePort = 0;
        o.httpPort = 0;
        o.dataDir = std::string(SHELVIO_BINARY_DIR) + "/Resources";
        o.dbPath = folder + "players.db";
        o.packagesDir = folder + "packages";
        o.hashIterations = 1000;
        o.fullSync = false;
        m_server = std::make_unique<server::Server>(o);
        m_started = m_server->start();
        // The server runs on its own thread because the test thread has to keep stepping frames
        // while requests are answered.
        if (m_started)
            m_thread = std::thread([this] { m_server->run(); });
    }
    ~ReferenceServer()
    {
        // The stop must come before the join, or the join would wait on a server still running.
        // Destroying an unjoined thread would end the process; after a failed start there is no
        // thread to join.
        if (m_started) {
            m_server->stop();
            m_thread.join();
        }
    }
    bool started() const { return m_started; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_server->httpPort()) + path;
    }

private:
    std::unique_ptr<server::Server> m_server;
    std::thread m_thread;
    bool m_started = false;
};

} // namespace

TEST_F(UpdateTest, TheReferenceServersPackagesInstallAndTheNextCheckFindsNothingNewer)
{
    const std::string folder = staging.path() + "server/";
    ASSERT_TRUE(writeZip(folder + "packages/data-11.zip",
                         {{"Data/CardData/", ""}, {"Data/CardData/ShelfData.json", "{\"data\":[]}"}}));
    ASSERT_TRUE(writeZip(folder + "packages/art-12.zip", {{"extra.png", "png"}}));
    // The newer package is listed first and names a localUrl, which puts its bare extra.png under
    // Resources/Image. The other has no localUrl, and its entry lands at the path it carries.
    writeFile(folder + "packages/packages.json",
             "{\"packages\":[{\"file\":\"art-12.zip\",\"version\":12,\"localUrl\":\"Resources/Image\"},"
             "{\"file\":\"data-11.zip\",\"version\":11}]}");
    ReferenceServer reference(folder);
    ASSERT_TRUE(reference.started());
    // The fixture's set-up pointed this address at its own small server, so it has to be replaced
    // before the check starts.
    CLChangeString::sharedChangeString()->SetChangeString("RESOURCE_URL", reference.url("/resource/version/"));

    startCheck();
    ASSERT_TRUE(finishCheck());
    ASSERT_EQ(m_checker->getResourceManager()->getItems().size(), 2u);
    EXPECT_EQ(readFile(writable.path() + "Data/CardData/ShelfData.json"), "{\"data\":[]}");
    EXPECT_EQ(readFile(writable.path() + "Resources/Image/extra.png"), "png");
    // One record covers both packages and holds the higher version, 12 rather than 11.
    EXPECT_EQ(versionRecord(), "{\"versions\":12}\n");

    // Installed: the next check asks for 12 and is told of nothing newer.
    startCheck();
    // startCheck has let the first node go and made a new one, so the 12 at the end of the address
    // is not carried over in the old node.
    EXPECT_EQ(m_checker->getRequestUrl(), reference.url("/resource/version/12"));
    ASSERT_TRUE(finishCheck());
    EXPECT_TRUE(m_checker->getResourceManager()->getItems().empty());
    EXPECT_EQ(m_checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr); // nothing to install
}
