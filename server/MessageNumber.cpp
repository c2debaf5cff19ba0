/*
 * Tests for the member before reading it, so an absent "msgid" stays distinct from an unreadable
 * or out-of-range one.
 */
#include "MessageNumber.h"

#include "WireJson.h"

namespace server {

int requestMessageNumber(const Json::Value& request)
{
    if (!wire::has(request, "msgid"))
        return protocol::CMD_NONE;
    int msgid = 0;
    if (!wire::readWholeNumber(request, "msgid", msgid) || !inMessageRange(msgid))
        return kMessageNumberOutOfRange;
    return msgid;
}

} // namespace server
