/*
 * Reads one text template by member name; a non-object leaves the record unchanged.
 */
#include "data/SystemTempInfo.h"

#include "data/JsonModeStyle.h"

void SystemTempInfo::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nTextType = asIntModestyle(memberOf(element, "TextType"));
    sText = asStringModeStyle(memberOf(element, "Text"));
}
