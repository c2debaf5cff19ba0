// The whole duel loadout in one record: three cards, two props and a role (article numbers, 0 for an
// empty slot). Plain value; main thread only.
#pragma once

class PK1BPMessageInfo {
public:
    int getnCard1No() const { return nCard1No; }
    void setnCard1No(int value) { nCard1No = value; }
    int getnCard2No() const { return nCard2No; }
    void setnCard2No(int value) { nCard2No = value; }
    int getnCard3No() const { return nCard3No; }
    void setnCard3No(int value) { nCard3No = value; }
    int getnProp1No() const { return nProp1No; }
    void setnProp1No(int value) { nProp1No = value; }
    int getnProp2No() const { return nProp2No; }
    void setnProp2No(int value) { nProp2No = value; }
    int getnRoleNo() const { return nRoleNo; }
    void setnRoleNo(int value) { nRoleNo = value; }

private:
    int nCard1No = 0;
    int nCard2No = 0;
    int nCard3No = 0;
    int nProp1No = 0;
    int nProp2No = 0;
    int nRoleNo = 0;
};
