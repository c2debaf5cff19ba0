/*
 * Turns one question element of a topic bank into a record, gathering four separately named
 * answers into one list.
 */
#include "data/CLTopicData.h"

#include "data/JsonModeStyle.h"

void CLTopicData::initWithJson(const Json::Value& element)
{
    if (!element.isObject())
        return;
    nTopicId = asIntModestyle(memberOf(element, "SYS_No"));
    nDifficulty = asIntModestyle(memberOf(element, "QST_Level"));
    sTypeId = asStringModeStyle(memberOf(element, "FIELD4"));
    sTopicDesc = asStringModeStyle(memberOf(element, "SYS_Text"));
    nType = asIntModestyle(memberOf(element, "QST_Picflg"));
    path = asStringModeStyle(memberOf(element, "QST_PicName"));
    static const char* const kAnswerKeys[4] = {"QST_A", "QST_B", "QST_C", "QST_D"};
    // Sizing to four first makes the indexed writes valid even after setvAnswerList stored a
    // shorter list.
    vAnswerList.resize(4);
    for (int i = 0; i < 4; ++i)
        vAnswerList[i] = asStringModeStyle(memberOf(element, kAnswerKeys[i]));
}
