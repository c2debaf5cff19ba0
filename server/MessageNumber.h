// MessageNumber — the "msgid" of a request, read once and checked against the range of the message
// catalogue, so that no arithmetic on a number from outside can overflow (a reply number is the
// request's number plus one). Stateless; any thread.
#pragma once

#include "protocol/MessageCatalogue.h"

#include <json/json.h>

namespace server {

// The highest number the catalogue names; requests are numbered 0 (`CMD_NONE`) to this.
inline constexpr int kHighestMessageNumber = protocol::kMessageCatalogue[protocol::kMessageCatalogueSize - 1].id;

// What requestMessageNumber() gives for a "msgid" it refuses. Its reply is numbered `CMD_NONE`.
inline constexpr int kMessageNumberOutOfRange = -1;

// The "msgid" of `request` when it is a whole number (an integral JSON number, or a text of an
// optional sign and digits) from 0 to kHighestMessageNumber; a missing member reads as 0, as the
// envelope says. Anything else (negative, too large, a fraction, a boolean, null, an array, an
// object, any other text) gives kMessageNumberOutOfRange.
int requestMessageNumber(const Json::Value& request);

// Whether `msgid` lies in the catalogue's range (what requestMessageNumber() lets through).
constexpr bool inMessageRange(int msgid)
{
    return msgid >= 0 && msgid <= kHighestMessageNumber;
}

} // namespace server
