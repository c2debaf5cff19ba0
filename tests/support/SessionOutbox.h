// SessionOutbox: the requests the game sent, read back from the session's own connection. open()
// gives the session a connection that is never made (port 0 is refused before any socket exists),
// so every request stays queued on it, framed exactly as it would go out; the outbox parses the
// queued frames in order. No thread, no socket, no packet. The main (test) thread only.
#pragma once

#include "app/CLNetWorkManager.h"
#include "data/JsonModeStyle.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <string>
#include <vector>

namespace testsupport {

struct SentRequest {
    int msgid;
    Json::Value body;
};

class SessionOutbox {
public:
    void open()
    {
        m_skip = 0;
        if (CLNetWorkManager::shardNetWorkManager()->Connect("127.0.0.1", 0))
            ADD_FAILURE() << "the outbox's connection was made";
    }

    // Forgets what was sent so far; later reads see only newer requests.
    void clear() { m_skip = frames().size(); }

    std::vector<SentRequest> list() const
    {
        std::vector<SentRequest> out;
        const std::vector<std::string> all = frames();
        for (size_t i = m_skip; i < all.size(); ++i) {
            Json::Value body;
            // Four digits of length, then the body; the keep-alive "{}" has no number.
            if (all[i].size() < 4 || !parseJsonText(all[i].substr(4), body) || !body.isMember("msgid"))
                continue;
            out.push_back({asIntModestyle(body["msgid"]), body});
        }
        return out;
    }
    bool empty() const { return list().empty(); }
    size_t size() const { return list().size(); }
    SentRequest operator[](size_t i) const { return list().at(i); }

    // The bodies of the requests of one number, in order.
    std::vector<Json::Value> of(int msgid) const
    {
        std::vector<Json::Value> out;
        for (const SentRequest& s : list())
            if (s.msgid == msgid)
                out.push_back(s.body);
        return out;
    }

private:
    static std::vector<std::string> frames()
    {
        CClientSocket* socket = CLNetWorkManager::shardNetWorkManager()->getpClientSocket();
        return socket ? socket->getQueuedFrames() : std::vector<std::string>();
    }

    size_t m_skip = 0;
};

} // namespace testsupport
