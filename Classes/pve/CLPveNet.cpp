/*
 * Passes each request to the installed sink or, when that is empty, to the network session.
 */
#include "pve/CLPveNet.h"

#include "net/CLNetWorkManager.h"

#include "engine/Log.h"

namespace {

CLPveNet::Sink& sink()
{
    // Created on first use, so setSink works however early it is called.
    static CLPveNet::Sink s;
    return s;
}

} // namespace

void CLPveNet::setSink(Sink s)
{
    sink() = std::move(s);
}

void CLPveNet::Send(int msgid, const Json::Value& body)
{
    if (sink()) {
        sink()(msgid, body);
        return;
    }
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(msgid, body))
        engine::logWarning("stage: request %d could not be sent", msgid);
}
