/*
 * Answers the HTTP side of the server: update checks, package downloads and small HTML pages.
 * respond() parses the request line and picks the handler by the target's prefix. Update checks
 * and downloads both go through readManifest(), which reads packages.json afresh each time, so an
 * edited list counts from the next request. Short replies are built whole in memory, while a
 * package goes out as a head plus an open file for the sender. Names that become part of a path
 * must pass isPlainName() first.
 */
#include "HttpService.h"

#include "AboutPage.h"

#include "Log.h"
#include "WireJson.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace server {
namespace {

// The client refuses a check whose packages unpack to more than 512 MiB, so a bigger file is never
// worth sending.
constexpr long long kMaxPackageBytes = 512LL * 1024 * 1024;

struct Package {
    std::string file;
    int version = 0;
    std::string localUrl;
};

// `ok` tells whether the file could be opened, so an empty file gives "" with ok true and a
// missing one "" with ok false.
std::string readWhole(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok)
        return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A missing directory setting, file or valid list all give an empty result, which callers treat as
// no packages. One bad entry is skipped without losing the others.
std::vector<Package> readManifest(const std::string& dir)
{
    std::vector<Package> packages;
    if (dir.empty())
        return packages;
    bool ok = false;
    const std::string text = readWhole(dir + "/packages.json", ok);
    if (!ok)
        return packages;
    Json::Value root;
    std::string error;
    if (!wire::parse(text, root, &error) || !root.isObject() || !root["packages"].isArray()) {
        SLOG("http: %s/packages.json is not a {\"packages\": [...]} object (%s)", dir.c_str(), error.c_str());
        return packages;
    }
    for (const Json::Value& e : root["packages"]) {
        Package p;
        p.file = wire::readString(e, "file");
        p.version = wire::readInt(e, "version");
        p.localUrl = wire::has(e, "localUrl") ? wire::readString(e, "localUrl") : "Resources";
        if (!HttpService::isPlainName(p.file)) {
            SLOG("http: package entry \"%.80s\" skipped: not a plain file name", p.file.c_str());
            continue;
        }
        packages.push_back(p);
    }
    // Lowest version first, which is also the order of the client's list; entries of equal version
    // keep their order in the manifest.
    std::stable_sort(packages.begin(), packages.end(), [](const Package& a, const Package& b) { return a.version < b.version; });
    return packages;
}

// Every reply closes its connection: one request per connection, so a client that sends more
// requests than it reads replies gets no further answer (the server stops reading it).
std::string headers(int status, const char* reason, const char* type, uint64_t length)
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    out += "Content-Type: " + std::string(type) + "\r\n";
    out += "Content-Length: " + std::to_string(length) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

// For a HEAD request the body is left out, but Content-Length still gives the size a GET would
// receive.
HttpReply response(int status, const char* reason, const char* type, const std::string& body, bool headOnly = false)
{
    HttpReply reply;
    reply.head = headers(status, reason, type, body.size());
    if (!headOnly)
        reply.head += body;
    return reply;
}

const char* builtInPage(const std::string& name)
{
    if (name == "login" || name == "index")
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Shelvio</title></head>"
               "<body><h1>Shelvio</h1><p>欢迎来到货架大冒险！</p></body></html>\n";
    if (name == "help")
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Help</title></head>"
               "<body><h1>Help</h1><p>Answer ten questions on a shelf; six right answers pass it.</p></body></html>\n";
    return nullptr;
}

} // namespace

// Allows 1 to 128 letters, digits, dots, underscores and hyphens, with no dot in front.
// "cards-2.zip" passes; "../x" and "a/b" fail, so a name joined to a directory stays directly
// inside it. Escapes are not decoded, and '%' fails too.
bool HttpService::isPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// Offers each listed package newer than `installed` whose file exists, with the total size and the
// version the client will then have.
std::string HttpService::versionReply(int installed) const
{
    const std::vector<Package> packages = readManifest(m_settings.packagesDir);
    Json::Value reply(Json::objectValue);
    Json::Value list(Json::arrayValue);
    int version = installed;
    double total = 0;
    for (const Package& p : packages) {
        if (p.version <= installed)
            continue;
        struct stat st {};
        const std::string path = m_settings.packagesDir + "/" + p.file;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            SLOG("http: package %s is listed but missing; not offered", p.file.c_str());
            continue;
        }
        Json::Value e(Json::objectValue);
        e["resourceUrl"] = "http://" + m_settings.publicHost + ":" + std::to_string(m_settings.httpPort) + "/packages/get?file=" + p.file;
        e["localUrl"] = p.localUrl;
        e["size"] = static_cast<double>(st.st_size);
        list.append(e);
        total += static_cast<double>(st.st_size);
        // Only offered packages raise the version. With 2 installed, 3 and 4 present and 5
        // missing, the reply says 4, so a later check from 4 still gets 5 once its file is there.
        version = std::max(version, p.version);
    }
    // With nothing to offer, "resourceList" is null, not an empty array.
    reply["resourceList"] = list.empty() ? Json::Value() : list;
    reply["version"] = version;
    reply["totalSize"] = total;
    reply["serverName"] = m_settings.publicHost;
    reply["serverPort"] = std::to_string(m_settings.gamePort);
    return wire::write(reply);
}

// Serves a file only if the manifest lists it, so other files in the packages directory stay out
// of reach. Each path after open() must either close the descriptor or hand it to the FileSender.
HttpReply HttpService::packageReply(const std::string& name, bool headOnly) const
{
    const auto listed = [&] {
        for (const Package& p : readManifest(m_settings.packagesDir))
            if (p.file == name)
                return true;
        return false;
    };
    if (!isPlainName(name) || !listed()) {
        SLOG("http: package \"%.80s\" not served", name.c_str());
        return response(404, "Not Found", "text/plain", "not found\n", headOnly);
    }
    const std::string path = m_settings.packagesDir + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the logging below may change errno.
        const int error = errno;
        SLOG("http: package %s cannot be opened: %s", name.c_str(), std::strerror(error));
        // Running out of descriptors passes, so the client hears "busy" rather than that the
        // package does not exist.
        if (error == EMFILE || error == ENFILE)
            return response(503, "Service Unavailable", "text/plain", "busy\n", headOnly);
        return response(404, "Not Found", "text/plain", "not found\n", headOnly);
    }
    struct stat st {};
    // Examines the open descriptor, not the path, so the size announced belongs to the very file
    // that is sent, even if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPackageBytes) {
        SLOG("http: package %s is not a regular file of at most %lld bytes; not served", name.c_str(), kMaxPackageBytes);
        ::close(fd);
        return response(404, "Not Found", "text/plain", "not found\n", headOnly);
    }
    HttpReply reply;
    reply.head = headers(200, "OK", "application/zip", static_cast<uint64_t>(st.st_size));
    if (headOnly)
        ::close(fd);
    else
        reply.file = FileSender(fd, static_cast<uint64_t>(st.st_size));
    return reply;
}

// Looks for a file in the pages directory first, then the about page, then the built-in texts, so
// an operator's file replaces either of the others. `found` false makes respond() answer 404.
std::string HttpService::page(const std::string& name, bool& found) const
{
    found = false;
    if (!isPlainName(name))
        return {};
    if (!m_settings.pagesDir.empty()) {
        const std::string text = readWhole(m_settings.pagesDir + "/" + name + ".html", found);
        if (found)
            return text;
    }
    if (name == "about") {
        bool read = false;
        const std::string credits = m_settings.creditsFile.empty() ? "" : readWhole(m_settings.creditsFile, read);
        found = true;
        // The about page exists even without a readable credits file; it is then built from an
        // empty text.
        return aboutPage(read ? credits : "");
    }
    const char* builtIn = builtInPage(name);
    found = builtIn != nullptr;
    return builtIn ? builtIn : "";
}

// Needs only the request line of `head`. The order of checks sets the status: a malformed line
// gives 400, a method other than GET or HEAD 405, an unknown target 404.
HttpReply HttpService::respond(const std::string& head) const
{
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
    if (sp2 == std::string::npos || line.compare(sp2 + 1, 5, "HTTP/") != 0) {
        SLOG("http: malformed request line \"%.80s\"", line.c_str());
        return response(400, "Bad Request", "text/plain", "bad request\n");
    }
    const std::string method = line.substr(0, sp1);
    const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const bool headOnly = method == "HEAD";
    if (method != "GET" && !headOnly)
        return response(405, "Method Not Allowed", "text/plain", "only GET\n");

    static const std::string kVersion = "/resource/version/";
    static const std::string kPackage = "/packages/get?file=";
    static const std::string kPages = "/pages/";
    if (target.compare(0, kVersion.size(), kVersion) == 0) {
        const std::string tail = target.substr(kVersion.size());
        // The rest of the path is the installed version: "/resource/version/7" passes "7" to
        // toInt().
        Json::Value number(tail);
        return response(200, "OK", "application/json", versionReply(wire::toInt(number)), headOnly);
    }
    if (target.compare(0, kPackage.size(), kPackage) == 0)
        return packageReply(target.substr(kPackage.size()), headOnly);
    // The length check demands at least one character between prefix and suffix:
    // "/pages/help.html" gives "help", while "/pages/.html" falls through to the 404.
    if (target.compare(0, kPages.size(), kPages) == 0 && target.size() > kPages.size() + 5
        && target.compare(target.size() - 5, 5, ".html") == 0) {
        bool found = false;
        const std::string body = page(target.substr(kPages.size(), target.size() - kPages.size() - 5), found);
        if (found)
            return response(200, "OK", "text/html; charset=utf-8", body, headOnly);
    }
    return response(404, "Not Found", "text/plain", "not found\n", headOnly);
}

} // namespace server
