// A question card the player owns, from the "ucard" list of the backpack reply: article number and count
// (the count travels as text). `nUcardStatus` is kept for the screens. Owned by the scene manager's card
// list; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class UcardInfo {
public:
    // Fills number and count from one "ucard" element.
    void initWithJson(const Json::Value& element);

    int getnUcardNo() const { return nUcardNo; }
    void setnUcardNo(int value) { nUcardNo = value; }
    const std::string& getnUcardNumber() const { return nUcardNumber; }
    void setnUcardNumber(const std::string& value) { nUcardNumber = value; }
    int getnUcardStatus() const { return nUcardStatus; }
    void setnUcardStatus(int value) { nUcardStatus = value; }

private:
    int nUcardNo = 0; // "No"
    std::string nUcardNumber; // "Number"
    int nUcardStatus = 0;
};
