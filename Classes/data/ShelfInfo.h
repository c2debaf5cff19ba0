// The static text of a shelf (ShelfData.json), keyed by "SYS_No": its caption and the class number
// that picks the shelf picture. Owned by JsonDataManager's shelf table; main thread only. The caption's
// accessor keeps its historical name `getnShelfCaption` although it returns text.
#pragma once

#include <json/value.h>

#include <string>

class ShelfInfo {
public:
    // Fills every field from one element of "data".
    void initWithJson(const Json::Value& element);

    int getnShelfNo() const { return nShelfNo; }
    void setnShelfNo(int value) { nShelfNo = value; }
    const std::string& getnShelfCaption() const { return nShelfCaption; }
    void setnShelfCaption(const std::string& value) { nShelfCaption = value; }
    int getnClassNo() const { return nClassNo; }
    void setnClassNo(int value) { nClassNo = value; }

private:
    int nShelfNo = 0; // "SYS_No"
    std::string nShelfCaption; // "SYS_Text"
    int nClassNo = 0; // "SYS_ClassNo"
};
