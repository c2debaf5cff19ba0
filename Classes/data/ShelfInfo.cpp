/*
 * Reads one shelf element by member name; a non-object returns early and leaves the earlier values
 * in place.
 */
#include "data/ShelfInfo.h"

#include "data/JsonModeStyle.h"

void ShelfInfo::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nShelfNo = asIntModestyle(memberOf(element, "SYS_No"));
    nShelfCaption = asStringModeStyle(memberOf(element, "SYS_Text"));
    nClassNo = asIntModestyle(memberOf(element, "SYS_ClassNo"));
}
