// One PvP room of the lobby: the stamp it is played for, how many of that stamp the player needs to
// enter, how many players are inside and whether the player holds silver stamps of it. Owned by the
// scene manager's room list; main thread only.
#pragma once

class YinHuaInfo;

class PvpRoomInfo {
public:
    // Not owned: a record of JsonDataManager's stamp table, which lives for the run. May be null.
    const YinHuaInfo* getpYinhuaInfo() const { return pYinhuaInfo; }
    void setpYinhuaInfo(const YinHuaInfo* value) { pYinhuaInfo = value; }
    int getnReGYinhuaNum() const { return nReGYinhuaNum; }
    void setnReGYinhuaNum(int value) { nReGYinhuaNum = value; }
    int getnPvpPlayerNum() const { return nPvpPlayerNum; }
    void setnPvpPlayerNum(int value) { nPvpPlayerNum = value; }
    bool getbHasSyinhua() const { return bHasSyinhua; }
    void setbHasSyinhua(bool value) { bHasSyinhua = value; }

private:
    const YinHuaInfo* pYinhuaInfo = nullptr; // not owned
    int nReGYinhuaNum = 0;
    int nPvpPlayerNum = 0;
    bool bHasSyinhua = false;
};
