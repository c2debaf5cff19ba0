/*
 * Reads one stamp name element by member name; a non-object changes nothing, while an absent
 * member resets its field.
 */
#include "data/StampNameInfo.h"

#include "data/JsonModeStyle.h"

void StampNameInfo::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nStampType = asIntModestyle(memberOf(element, "StampType"));
    sText = asStringModeStyle(memberOf(element, "Text"));
    sFightRoomName = asStringModeStyle(memberOf(element, "FightRoomName"));
}
