/*
 * Reads one stamp element by member name, numbers through the integer reading and captions through
 * the text reading.
 */
#include "data/YinHuaInfo.h"

#include "data/JsonModeStyle.h"

void YinHuaInfo::initWithJson(const Json::Value& element)
{
    // Returning early keeps a filled record intact; an object lacking members would instead reset
    // those fields to 0 or empty.
    if (!element.isObject())
        return;
    nSYS_No = asIntModestyle(memberOf(element, "SYS_No"));
    nGDS_ChangeGold = asIntModestyle(memberOf(element, "GDS_ChangeGold"));
    nGDS_ChangeSilver = asIntModestyle(memberOf(element, "GDS_ChangeSilver"));
    nGDS_IconId = asIntModestyle(memberOf(element, "GDS_IconId"));
    sSYS_Caption = asStringModeStyle(memberOf(element, "SYS_Caption"));
    sSYS_Text = asStringModeStyle(memberOf(element, "SYS_Text"));
    sSPR_Caption = asStringModeStyle(memberOf(element, "SPR_Caption"));
    sSYS_ID = asStringModeStyle(memberOf(element, "SYS_ID"));
}
