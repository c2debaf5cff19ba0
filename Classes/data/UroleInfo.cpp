/*
 * Reads one owned role by member name; a non-object changes nothing, an absent limit reads as 0.
 */
#include "data/UroleInfo.h"

#include "data/JsonModeStyle.h"

void UroleInfo::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nUroleNo = asIntModestyle(memberOf(element, "No"));
    nUroleNumber = asStringModeStyle(memberOf(element, "Number"));
    nLimit = asIntModestyle(memberOf(element, "limit"));
}
