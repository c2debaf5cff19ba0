/*
 * Reads a broadcast push by member name; absent members become 0 or empty.
 */
#include "data/MessageInfo.h"

#include "data/JsonModeStyle.h"

void MessageInfo::initWithJson(const Json::Value& push)
{
    nPlayNum = asIntModestyle(memberOf(push, "frequency"));
    nBindex = asIntModestyle(memberOf(push, "bindex"));
    // Any other bindex leaves sMessageInfo as it was.
    if (nBindex == 0)
        sMessageInfo = asStringModeStyle(memberOf(push, "text"));
    nAno = asIntModestyle(memberOf(push, "ano"));
    sUsername = asStringModeStyle(memberOf(push, "username"));
}
