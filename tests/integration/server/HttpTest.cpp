// The HTTP side: the resource-version check, package downloads and static pages.
#include "ServerFixture.h"

#include "HttpService.h"

#include "support/FileText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

using namespace servertest;

namespace {

// The defaults double as the sign of failure: get() hands back status 0 with empty texts when it
// cannot connect or when the stream ends before a blank line, so a status check in the test then
// fails.
struct HttpReply {
    int status = 0;
    std::string headers;
    std::string body;
};

} // namespace

class Http : public ServerFixture {
protected:
    // Opens a new connection for one request and reads until the server closes it, so it counts on
    // the server closing after its reply. The reply is split at the first blank line; nothing
    // checks the body against Content-Length here.
    HttpReply get(const std::string& target)
    {
        HttpReply r;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(httpPort()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return r;
        }
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        // Has to be set before the first recv. If the server kept the connection open, recv would
        // fail after 5 s without data, the loop would end and what had arrived would still be
        // parsed.
        timeval tv { 5, 0 };
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string all;
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            all.append(buffer, static_cast<size_t>(got));
        ::close(fd);
        const size_t split = all.find("\r\n\r\n");
        if (split == std::string::npos)
            return r;
        // The cut falls before the blank line, so the last header has no line break after it; a
        // test that looks for a header should not expect a trailing "\r\n".
        r.headers = all.substr(0, split);
        r.body = all.substr(split + 4);
        // "HTTP/1.1 " is nine characters long, so atoi starts at the code and stops at the space
        // behind it: "HTTP/1.1 404 Not Found" gives 404.
        r.status = std::atoi(all.c_str() + 9);
        return r;
    }

    // Lists version 12 before 11, so that the order of the reply cannot come from the order of the
    // list. Two entries must not be offered: one names a file outside the packages folder, the
    // other a file that does not exist. Their versions, 13 and 14, are the highest, so they would
    // show in the reply's version if they counted. unlisted.zip is on disk but absent from the
    // list.
    void writePackages()
    {
        writeFile(dir() + "/packages/p11.zip", "PK-eleven");
        writeFile(dir() + "/packages/p12.zip", "PK-twelve!");
        writeFile(dir() + "/secret.txt", "not for you");
        writeFile(dir() + "/packages/unlisted.zip", "PK-unlisted");
        writeFile(dir() + "/packages/packages.json",
            R"({"packages":[{"file":"p12.zip","version":12,"localUrl":"Resources"},{"file":"p11.zip","version":11},)"
            R"({"file":"../secret.txt","version":13},{"file":"missing.zip","version":14}]})");
    }
};

TEST_F(Http, NoPackagesFolderMeansNothingToInstall)
{
    const HttpReply r = get("/resource/version/10");
    ASSERT_EQ(r.status, 200);
    Json::Value v;
    ASSERT_TRUE(server::wire::parse(r.body, v));
    EXPECT_TRUE(v["resourceList"].isNull());
    EXPECT_TRUE(v.isMember("resourceList"));
    // With nothing newer to offer, the reply repeats the version the client asked about.
    EXPECT_EQ(v["version"].asInt(), 10);
}

TEST_F(Http, NewerPackagesAreListedInVersionOrder)
{
    writePackages();
    const HttpReply r = get("/resource/version/10");
    ASSERT_EQ(r.status, 200);
    Json::Value v;
    ASSERT_TRUE(server::wire::parse(r.body, v));
    // Four entries are newer than 10, but 13 and 14 drop out for their files, which leaves two.
    ASSERT_EQ(v["resourceList"].size(), 2u) << r.body;
    const std::string base = "http://127.0.0.1:" + std::to_string(httpPort()) + "/packages/get?file=";
    EXPECT_EQ(v["resourceList"][0]["resourceUrl"].asString(), base + "p11.zip");
    // The entry for p11.zip has no "localUrl" in the list, so this value is the default.
    EXPECT_EQ(v["resourceList"][0]["localUrl"].asString(), "Resources");
    // Sizes come from the files on disk: "PK-eleven" is 9 bytes and "PK-twelve!" is 10, hence the
    // total of 19 below.
    EXPECT_EQ(v["resourceList"][0]["size"].asInt(), 9);
    EXPECT_EQ(v["resourceList"][1]["resourceUrl"].asString(), base + "p12.zip");
    EXPECT_EQ(v["version"].asInt(), 12);
    EXPECT_EQ(v["totalSize"].asInt(), 19);
    EXPECT_EQ(v["serverPort"].asString(), std::to_string(gamePort()));

    // The comparison is strict: from 11 only 12 is left, and from 12 nothing is.
    const HttpReply newer = get("/resource/version/11");
    ASSERT_TRUE(server::wire::parse(newer.body, v));
    ASSERT_EQ(v["resourceList"].size(), 1u);
    const HttpReply current = get("/resource/version/12");
    ASSERT_TRUE(server::wire::parse(current.body, v));
    EXPECT_TRUE(v["resourceList"].isNull());
}

TEST_F(Http, OnlyListedPackagesAreServed)
{
    writePackages();
    const HttpReply ok = get("/packages/get?file=p12.zip");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "PK-twelve!");
    EXPECT_NE(ok.headers.find("Content-Length: 10"), std::string::npos) << ok.headers;
    // Being listed is not enough: "../secret.txt" is in the list and is still refused, plain or
    // percent-encoded. The other targets are an unlisted file, a listed one that is missing, an
    // empty name, a listed name with a path behind it, and two unknown paths.
    for (const char* target : { "/packages/get?file=unlisted.zip", "/packages/get?file=../secret.txt", "/packages/get?file=%2e%2e%2fsecret.txt",
             "/packages/get?file=missing.zip", "/packages/get?file=", "/packages/get?file=p12.zip/../../secret.txt", "/nothing", "/" }) {
        const HttpReply r = get(target);
        EXPECT_EQ(r.status, 404) << target;
        // Checked besides the status, because a 404 could still carry the file's text.
        EXPECT_EQ(r.body.find("not for you"), std::string::npos) << target;
    }
}

TEST_F(Http, PagesAndBadRequests)
{
    HttpReply r = get("/pages/login.html");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("<html>"), std::string::npos);
    EXPECT_EQ(get("/pages/../secret.html").status, 404);
    EXPECT_EQ(get("/pages/unknown.html").status, 404);

    // Calls the service directly with default options, without a socket. The 12 characters
    // compared are the protocol and the status code, so the reason phrase may change freely.
    server::HttpService service({});
    EXPECT_EQ(service.respond("garbage").head.substr(0, 12), "HTTP/1.1 400");
    EXPECT_EQ(service.respond("POST /resource/version/1 HTTP/1.1").head.substr(0, 12), "HTTP/1.1 405");
    Json::Value v;
    // A negative version still has to give a reply that parses, with nothing to install.
    ASSERT_TRUE(server::wire::parse(server::HttpService({}).versionReply(-3), v));
    EXPECT_TRUE(v["resourceList"].isNull());
}

TEST_F(Http, TheAboutPageShowsTheResourcesCredits)
{
    // No credits file in the fixture's resources: the page says so.
    HttpReply r = get("/pages/about.html");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("CREDITS.txt) is missing"), std::string::npos) << r.body;

    // A credits file is shown as it stands, its markup escaped.
    std::ofstream(dir() + "/Resources/CREDITS.txt") << "Noto Color Emoji <b>OFL-1.1</b> & more\n";
    // The same server has already answered this page without the file, so this also shows that the
    // earlier answer is not kept.
    r = get("/pages/about.html");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("Noto Color Emoji &lt;b&gt;OFL-1.1&lt;/b&gt; &amp; more"), std::string::npos) << r.body;
    // Holds for the whole page, so a "<b>" in the page's own markup would fail here too.
    EXPECT_EQ(r.body.find("<b>"), std::string::npos);

    // The shipped file credits every font the art generator draws with, with its licence.
    const std::string shipped = testsupport::readFile(std::string(SHELVIO_SOURCE_DIR) + "/Resources/CREDITS.txt");
    for (const char* named : {"WenQuanYi Micro Hei", "DejaVu Sans", "Noto Color Emoji", "SIL Open Font License 1.1",
                              "Apache License 2.0", "Bitstream Vera"})
        EXPECT_NE(shipped.find(named), std::string::npos) << named;
}
