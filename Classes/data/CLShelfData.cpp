/*
 * Copies one JSON shelf element into a record, converting text and number fields through shared
 * helpers.
 */
#include "data/CLShelfData.h"

#include "data/JsonModeStyle.h"

void CLShelfData::initWithJson(const Json::Value& element)
{
    // A non-object leaves the fields untouched, so a reused record keeps its earlier values.
    if (!element.isObject())
        return;
    sCaption = asStringModeStyle(memberOf(element, "Caption"));
    sClassName = asStringModeStyle(memberOf(element, "ClassName"));
    sShelfID = asStringModeStyle(memberOf(element, "ID"));
    sText = asStringModeStyle(memberOf(element, "Text"));
    nInterval = asIntModestyle(memberOf(element, "Interval"));
    nStars = asIntModestyle(memberOf(element, "Stars"));
    nNomber = asIntModestyle(memberOf(element, "No"));
    nSortBy = asIntModestyle(memberOf(element, "SortBy"));
    nStyle = asIntModestyle(memberOf(element, "Style"));
}
