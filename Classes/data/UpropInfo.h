// A prop the player owns, from the "uprop" list of the backpack reply. Owned by the scene manager's prop
// list; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class UpropInfo {
public:
    // Fills number and count from one "uprop" element.
    void initWithJson(const Json::Value& element);

    int getnUpropNo() const { return nUpropNo; }
    void setnUpropNo(int value) { nUpropNo = value; }
    const std::string& getnUpropNumber() const { return nUpropNumber; }
    void setnUpropNumber(const std::string& value) { nUpropNumber = value; }

private:
    int nUpropNo = 0; // "No"
    std::string nUpropNumber; // "Number"
};
