// A stamp of the static data (YinHuaData.json), keyed by "SYS_No": what it costs in gold and silver
// stamps, its icon and texts. Owned by JsonDataManager's stamp table; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class YinHuaInfo {
public:
    // Fills every field from one element of "data".
    void initWithJson(const Json::Value& element);

    int getnSYS_No() const { return nSYS_No; }
    void setnSYS_No(int value) { nSYS_No = value; }
    int getnGDS_ChangeGold() const { return nGDS_ChangeGold; }
    void setnGDS_ChangeGold(int value) { nGDS_ChangeGold = value; }
    int getnGDS_ChangeSilver() const { return nGDS_ChangeSilver; }
    void setnGDS_ChangeSilver(int value) { nGDS_ChangeSilver = value; }
    int getnGDS_IconId() const { return nGDS_IconId; }
    void setnGDS_IconId(int value) { nGDS_IconId = value; }
    const std::string& getsSYS_Caption() const { return sSYS_Caption; }
    void setsSYS_Caption(const std::string& value) { sSYS_Caption = value; }
    const std::string& getsSYS_Text() const { return sSYS_Text; }
    void setsSYS_Text(const std::string& value) { sSYS_Text = value; }
    const std::string& getsSPR_Caption() const { return sSPR_Caption; }
    void setsSPR_Caption(const std::string& value) { sSPR_Caption = value; }
    const std::string& getsSYS_ID() const { return sSYS_ID; }
    void setsSYS_ID(const std::string& value) { sSYS_ID = value; }

private:
    int nSYS_No = 0; // "SYS_No"
    int nGDS_ChangeGold = 0; // "GDS_ChangeGold"
    int nGDS_ChangeSilver = 0; // "GDS_ChangeSilver"
    int nGDS_IconId = 0; // "GDS_IconId"
    std::string sSYS_Caption; // "SYS_Caption"
    std::string sSYS_Text; // "SYS_Text"
    std::string sSPR_Caption; // "SPR_Caption"
    std::string sSYS_ID; // "SYS_ID"
};
