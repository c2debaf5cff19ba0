// The display name of a stamp kind (StampName.json), keyed by "StampType", with the name of the PvP
// room played for that stamp. Owned by JsonDataManager; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class StampNameInfo {
public:
    // Fills every field from one element of "data".
    void initWithJson(const Json::Value& element);

    int getnStampType() const { return nStampType; }
    void setnStampType(int value) { nStampType = value; }
    const std::string& getsText() const { return sText; }
    void setsText(const std::string& value) { sText = value; }
    const std::string& getsFightRoomName() const { return sFightRoomName; }
    void setsFightRoomName(const std::string& value) { sFightRoomName = value; }

private:
    int nStampType = 0; // "StampType"
    std::string sText; // "Text"
    std::string sFightRoomName; // "FightRoomName"
};
