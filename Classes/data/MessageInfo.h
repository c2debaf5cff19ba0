// One real-time broadcast for the news ticker (push 502): how often its text repeats, which system
// template builds it (0 = plain text), the stamp or goods number the template names and the player
// it is about. Owned by the scene manager's message list; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class MessageInfo {
public:
    // Fills the record from a broadcast push: "frequency", "bindex" (0 when missing), "text" (only
    // for plain-text broadcasts), "ano", "username".
    void initWithJson(const Json::Value& push);

    int getnBindex() const { return nBindex; }
    void setnBindex(int value) { nBindex = value; }
    int getnPlayNum() const { return nPlayNum; }
    void setnPlayNum(int value) { nPlayNum = value; }
    int getnAno() const { return nAno; }
    void setnAno(int value) { nAno = value; }
    const std::string& getsUsername() const { return sUsername; }
    void setsUsername(const std::string& value) { sUsername = value; }
    const std::string& getsMessageInfo() const { return sMessageInfo; }
    void setsMessageInfo(const std::string& value) { sMessageInfo = value; }

private:
    int nBindex = 0;
    int nPlayNum = 0;
    int nAno = 0;
    std::string sUsername;
    std::string sMessageInfo;
};
