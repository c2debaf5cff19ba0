/*
 * Reads one owned prop by member name; a non-object leaves the record unchanged.
 */
#include "data/UpropInfo.h"

#include "data/JsonModeStyle.h"

void UpropInfo::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nUpropNo = asIntModestyle(memberOf(element, "No"));
    nUpropNumber = asStringModeStyle(memberOf(element, "Number"));
}
