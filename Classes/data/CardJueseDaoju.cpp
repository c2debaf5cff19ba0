/*
 * Fills an article record from one JSON element, reading each member under its own key and
 * converting it to a number or text.
 */
#include "data/CardJueseDaoju.h"

#include "data/JsonModeStyle.h"

void CardJueseDaoju::initWithJson(const Json::Value& element)
{
    // Returning early keeps whatever the record held, which for a fresh one means zeros and empty
    // strings.
    if (!element.isObject())
        return;
    nArtNo = asIntModestyle(memberOf(element, "ArtNo"));
    nArtType = asIntModestyle(memberOf(element, "ArtType"));
    nArtClassValue = asIntModestyle(memberOf(element, "ArtClassValue"));
    sArtCaption = asStringModeStyle(memberOf(element, "ArtCaption"));
    sArtClassName = asStringModeStyle(memberOf(element, "ArtClassName"));
    sArtNote = asStringModeStyle(memberOf(element, "ArtNote"));
    nArtIconId = asIntModestyle(memberOf(element, "ArtIconId"));
    nArtBuyLimit = asIntModestyle(memberOf(element, "ArtBuyLimit"));
    nArtPropType = asIntModestyle(memberOf(element, "ArtPropType"));
    sArt_Class = asStringModeStyle(memberOf(element, "Art_Class"));
    sArtID = asStringModeStyle(memberOf(element, "ArtID"));
}
