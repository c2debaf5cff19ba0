#include "data/CLStoreData.h"

#include "data/JsonModeStyle.h"

namespace {

// A flag may arrive as a JSON boolean or as a number (0 or 1, possibly as text).
bool readFlag(const Json::Value& value)
{
    return value.isBool() ? value.asBool() : asIntModestyle(value) != 0;
}

} // namespace

void CLStoreData::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    sCaption = asStringModeStyle(memberOf(element, "Caption"));
    sStoreID = asStringModeStyle(memberOf(element, "ID"));
    sText = asStringModeStyle(memberOf(element, "Text"));
    bLocked = readFlag(memberOf(element, "Locked"));
    nNomber = asIntModestyle(memberOf(element, "No"));
    nSortBy = asIntModestyle(memberOf(element, "SortBy"));
}
