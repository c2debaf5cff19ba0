// One prize line of the prize list reply: the stamp kind, its mark, how many gold and silver stamps
// of it the player holds, the stock left and the exchange date. Owned by the scene manager's prize
// list (deleted on clear); main thread only.
#pragma once

#include <json/value.h>

class PrizeInfo {
public:
    // Fills the record from one element of "prize": an array of six integers in member order. A
    // shorter array leaves the missing members at 0; anything but an array leaves all of them at 0.
    void initWithJson(const Json::Value& element);

    int getnStampNo() const { return nStampNo; }
    void setnStampNo(int value) { nStampNo = value; }
    int getnStampMark() const { return nStampMark; }
    void setnStampMark(int value) { nStampMark = value; }
    int getnHaveGoldStampNum() const { return nHaveGoldStampNum; }
    void setnHaveGoldStampNum(int value) { nHaveGoldStampNum = value; }
    int getnHaveSilverStampNum() const { return nHaveSilverStampNum; }
    void setnHaveSilverStampNum(int value) { nHaveSilverStampNum = value; }
    int getnStockNum() const { return nStockNum; }
    void setnStockNum(int value) { nStockNum = value; }
    int getnExchangeData() const { return nExchangeData; }
    void setnExchangeData(int value) { nExchangeData = value; }

private:
    int nStampNo = 0;
    int nStampMark = 0;
    int nHaveGoldStampNum = 0;
    int nHaveSilverStampNum = 0;
    int nStockNum = 0;
    int nExchangeData = 0;
};
