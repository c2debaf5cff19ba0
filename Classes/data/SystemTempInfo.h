// A text template of the static data (SystemTempInfo.json), keyed by "TextType"; the broadcast
// ticker fills its printf-style "%s" slots. Owned by JsonDataManager; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class SystemTempInfo {
public:
    // Fills every field from one element of "data".
    void initWithJson(const Json::Value& element);

    int getnTextType() const { return nTextType; }
    void setnTextType(int value) { nTextType = value; }
    const std::string& getsText() const { return sText; }
    void setsText(const std::string& value) { sText = value; }

private:
    int nTextType = 0; // "TextType"
    std::string sText; // "Text"
};
