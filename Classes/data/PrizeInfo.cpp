/*
 * Copies a positional array into members through a zeroed buffer, so leftover values from an
 * earlier fill are overwritten.
 */
#include "data/PrizeInfo.h"

#include "data/JsonModeStyle.h"

void PrizeInfo::initWithJson(const Json::Value& element)
{
    int values[6] = {0, 0, 0, 0, 0, 0};
    if (element.isArray()) {
        // Elements past the sixth are ignored.
        const Json::ArrayIndex count = element.size() < 6 ? element.size() : 6;
        for (Json::ArrayIndex i = 0; i < count; ++i)
            values[i] = asIntModestyle(element[i]);
    }
    nStampNo = values[0];
    nStampMark = values[1];
    nHaveGoldStampNum = values[2];
    nHaveSilverStampNum = values[3];
    nStockNum = values[4];
    nExchangeData = values[5];
}
