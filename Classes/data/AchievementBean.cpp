/*
 * Copies one JSON achievement record into the bean's fields, converting each value through the
 * shared mode-style helpers.
 */
#include "data/AchievementBean.h"

#include "data/JsonModeStyle.h"

void AchievementBean::initWithJson(const Json::Value& element)
{
    // Anything but an object leaves the fields as they were, so a fresh bean keeps its zeros and
    // empty strings.
    if (!element.isObject())
        return;
    nACH_No = asIntModestyle(memberOf(element, "ACH_No"));
    sACH_Name = asStringModeStyle(memberOf(element, "ACH_Name"));
    sACH_TypeNo = asStringModeStyle(memberOf(element, "ACH_TypeNo"));
    sACH_Class = asStringModeStyle(memberOf(element, "ACH_Class"));
    nACH_LevelClass = asIntModestyle(memberOf(element, "ACH_LevelClass"));
    nACH_Value = asIntModestyle(memberOf(element, "ACH_Value"));
    sACH_PrizeType = asStringModeStyle(memberOf(element, "ACH_PrizeType"));
    nACH_PrizeNum = asIntModestyle(memberOf(element, "ACH_PrizeNum"));
    sACH_Note = asStringModeStyle(memberOf(element, "ACH_Note"));
}
