// CLAnswerStruct: one answer as the question board shows it: its position in the question record
// (nIndex, 0-3, -1 before the first question), its text and the shuffle key that orders the four on
// screen. A plain value owned by the question layer; frame-loop only.
#pragma once

#include <string>

class CLAnswerStruct {
public:
    int getnIndex() const { return nIndex; }
    void setnIndex(int value) { nIndex = value; }
    const std::string& getsAnswer() const { return sAnswer; }
    void setsAnswer(const std::string& value) { sAnswer = value; }
    int getnRand() const { return nRand; }
    void setnRand(int value) { nRand = value; }

private:
    int nIndex = -1;
    std::string sAnswer;
    int nRand = 0;
};

// Display order of two answers: the larger shuffle key first.
inline bool cmp(const CLAnswerStruct& a, const CLAnswerStruct& b)
{
    return a.getnRand() > b.getnRand();
}
