// One quiz question of a topic bank (<bank>TopicData.json), keyed within its bank by "SYS_No": the
// text, the difficulty, an optional picture and the four answers in file order (A, B, C, D; the
// question layer shuffles them for display). Owned by JsonDataManager's bank tables for the whole
// run; main thread only.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

class CLTopicData {
public:
    // Fills the record from one element of a bank's "data"; missing fields read as 0 or "".
    void initWithJson(const Json::Value& element);

    int getnTopicId() const { return nTopicId; }
    void setnTopicId(int value) { nTopicId = value; }
    int getnDifficulty() const { return nDifficulty; }
    void setnDifficulty(int value) { nDifficulty = value; }
    const std::string& getsTypeId() const { return sTypeId; }
    void setsTypeId(const std::string& value) { sTypeId = value; }
    const std::string& getsTopicDesc() const { return sTopicDesc; }
    void setsTopicDesc(const std::string& value) { sTopicDesc = value; }
    int getnType() const { return nType; }
    void setnType(int value) { nType = value; }
    const std::string& getpath() const { return path; }
    void setpath(const std::string& value) { path = value; }
    // Always four entries: "QST_A" to "QST_D".
    const std::vector<std::string>& getvAnswerList() const { return vAnswerList; }
    void setvAnswerList(const std::vector<std::string>& value) { vAnswerList = value; }

private:
    int nTopicId = 0;            // "SYS_No"
    int nDifficulty = 0;         // "QST_Level"
    std::string sTypeId;         // "FIELD4"
    std::string sTopicDesc;      // "SYS_Text"
    int nType = 0;               // "QST_Picflg": non-zero when the question shows a picture
    std::string path;            // "QST_PicName"
    std::vector<std::string> vAnswerList = std::vector<std::string>(4);
};
