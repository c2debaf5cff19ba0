// HttpService — the server's small HTTP side: the resource-version check the client runs before
// login, downloads of the resource packages a packages folder declares, and a few static pages.
// Owns nothing but its settings; every request reads the folder afresh, so packages can be dropped
// in while the server runs. Event-loop thread only.
//
// Only names listed in the folder's packages.json are ever served, and only plain file names
// (letters, digits, '.', '_', '-'; no '/', no leading '.'), so no request can reach another file.
#pragma once

#include <string>

namespace server {

class HttpService {
public:
    struct Settings {
        std::string packagesDir; // holds packages.json and the zip files; empty = no packages
        std::string pagesDir;    // optional folder of <name>.html pages overriding the built-in ones
        std::string publicHost = "127.0.0.1";
        int httpPort = 0;
        int gamePort = 0;
    };

    explicit HttpService(Settings settings)
        : m_settings(std::move(settings))
    {
    }

    void setPorts(int httpPort, int gamePort)
    {
        m_settings.httpPort = httpPort;
        m_settings.gamePort = gamePort;
    }

    // A whole response (status line, headers, body) to the request whose head (request line and
    // headers, without the blank line) is `head`.
    std::string respond(const std::string& head) const;

    // Exposed for tests: the check reply for an installed version.
    std::string versionReply(int installed) const;
    static bool isPlainName(const std::string& name);

private:
    std::string packageFile(const std::string& name, bool& found) const;
    std::string page(const std::string& name, bool& found) const;
    Settings m_settings;
};

} // namespace server
