/*
 * Reads one owned card by member name; a non-object leaves the record unchanged.
 */
#include "data/UcardInfo.h"

#include "data/JsonModeStyle.h"

void UcardInfo::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nUcardNo = asIntModestyle(memberOf(element, "No"));
    nUcardNumber = asStringModeStyle(memberOf(element, "Number"));
}
