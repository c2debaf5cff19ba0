// HttpService — the server's small HTTP side: the resource-version check the client runs before
// login, downloads of the resource packages a packages folder declares, and a few static pages.
// Owns nothing but its settings; every request reads the folder afresh, so packages can be dropped
// in while the server runs. Event-loop thread only.
//
// A package is never read into memory: its reply carries the open file, which the server streams
// to the socket as the client takes it (FileSender).
//
// Only names listed in the folder's packages.json are ever served, and only plain file names
// (letters, digits, '.', '_', '-'; no '/', no leading '.'), so no request can reach another file.
#pragma once

#include "FileSender.h"

#include <string>

namespace server {

// One response: `head` holds the status line, the headers, the blank line and any small body;
// the bytes of `file`, when it is active, follow them.
struct HttpReply {
    std::string head;
    FileSender file;
};

class HttpService {
public:
    struct Settings {
        std::string packagesDir; // holds packages.json and the zip files; empty = no packages
        std::string pagesDir;    // optional folder of <name>.html pages overriding the built-in ones
        std::string creditsFile; // the resources' CREDITS.txt, shown on the built-in about page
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

    // The response to the request whose head (request line and headers, without the blank line)
    // is `head`.
    HttpReply respond(const std::string& head) const;

    // Exposed for tests: the check reply for an installed version.
    std::string versionReply(int installed) const;
    static bool isPlainName(const std::string& name);

private:
    HttpReply packageReply(const std::string& name, bool headOnly) const;
    std::string page(const std::string& name, bool& found) const;
    Settings m_settings;
};

} // namespace server
