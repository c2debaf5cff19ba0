// An achievement of the static data (AchievementData.json), keyed by "ACH_No": name, progress key,
// star level, target value and reward. Owned by JsonDataManager's achievement table; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class AchievementBean {
public:
    // Fills every field from one element of "data".
    void initWithJson(const Json::Value& element);

    int getnACH_No() const { return nACH_No; }
    void setnACH_No(int value) { nACH_No = value; }
    const std::string& getsACH_Name() const { return sACH_Name; }
    void setsACH_Name(const std::string& value) { sACH_Name = value; }
    const std::string& getsACH_TypeNo() const { return sACH_TypeNo; }
    void setsACH_TypeNo(const std::string& value) { sACH_TypeNo = value; }
    const std::string& getsACH_Class() const { return sACH_Class; }
    void setsACH_Class(const std::string& value) { sACH_Class = value; }
    int getnACH_LevelClass() const { return nACH_LevelClass; }
    void setnACH_LevelClass(int value) { nACH_LevelClass = value; }
    int getnACH_Value() const { return nACH_Value; }
    void setnACH_Value(int value) { nACH_Value = value; }
    const std::string& getsACH_PrizeType() const { return sACH_PrizeType; }
    void setsACH_PrizeType(const std::string& value) { sACH_PrizeType = value; }
    int getnACH_PrizeNum() const { return nACH_PrizeNum; }
    void setnACH_PrizeNum(int value) { nACH_PrizeNum = value; }
    const std::string& getsACH_Note() const { return sACH_Note; }
    void setsACH_Note(const std::string& value) { sACH_Note = value; }

private:
    int nACH_No = 0; // "ACH_No"
    std::string sACH_Name; // "ACH_Name"
    std::string sACH_TypeNo; // "ACH_TypeNo"
    std::string sACH_Class; // "ACH_Class"
    int nACH_LevelClass = 0; // "ACH_LevelClass"
    int nACH_Value = 0; // "ACH_Value"
    std::string sACH_PrizeType; // "ACH_PrizeType"
    int nACH_PrizeNum = 0; // "ACH_PrizeNum"
    std::string sACH_Note; // "ACH_Note"
};
