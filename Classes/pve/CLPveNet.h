// CLPveNet: the one way the stage and its layers send requests. By default a request goes to the
// session (CLNetWorkManager::SendNetMessage); tests put a recorder in its place. Static functions
// on the frame loop only.
#pragma once

#include <json/value.h>

#include <functional>

class CLPveNet {
public:
    using Sink = std::function<void(int msgid, const Json::Value& body)>;

    // Null puts the session back.
    static void setSink(Sink sink);
    static void Send(int msgid, const Json::Value& body);
};
