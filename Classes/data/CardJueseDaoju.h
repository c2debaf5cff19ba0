// An article of the static data: a question card, a role or a prop (ArticleData.json), keyed by its
// article number. Owned by JsonDataManager's article table for the whole run; screens read it through
// const pointers. Main thread only.
#pragma once

#include <json/value.h>

#include <string>

class CardJueseDaoju {
public:
    // Fills every field from one element of "data"; missing fields read as 0 or "".
    void initWithJson(const Json::Value& element);

    int getnArtNo() const { return nArtNo; }
    void setnArtNo(int value) { nArtNo = value; }
    int getnArtType() const { return nArtType; }
    void setnArtType(int value) { nArtType = value; }
    int getnArtClassValue() const { return nArtClassValue; }
    void setnArtClassValue(int value) { nArtClassValue = value; }
    const std::string& getsArtCaption() const { return sArtCaption; }
    void setsArtCaption(const std::string& value) { sArtCaption = value; }
    const std::string& getsArtClassName() const { return sArtClassName; }
    void setsArtClassName(const std::string& value) { sArtClassName = value; }
    const std::string& getsArtNote() const { return sArtNote; }
    void setsArtNote(const std::string& value) { sArtNote = value; }
    int getnArtIconId() const { return nArtIconId; }
    void setnArtIconId(int value) { nArtIconId = value; }
    int getnArtBuyLimit() const { return nArtBuyLimit; }
    void setnArtBuyLimit(int value) { nArtBuyLimit = value; }
    int getnArtPropType() const { return nArtPropType; }
    void setnArtPropType(int value) { nArtPropType = value; }
    const std::string& getsArt_Class() const { return sArt_Class; }
    void setsArt_Class(const std::string& value) { sArt_Class = value; }
    const std::string& getsArtID() const { return sArtID; }
    void setsArtID(const std::string& value) { sArtID = value; }

private:
    int nArtNo = 0; // "ArtNo"
    int nArtType = 0; // "ArtType"
    int nArtClassValue = 0; // "ArtClassValue"
    std::string sArtCaption; // "ArtCaption"
    std::string sArtClassName; // "ArtClassName"
    std::string sArtNote; // "ArtNote"
    int nArtIconId = 0; // "ArtIconId"
    int nArtBuyLimit = 0; // "ArtBuyLimit"
    int nArtPropType = 0; // "ArtPropType"
    std::string sArt_Class; // "Art_Class"
    std::string sArtID; // "ArtID"
};
