// The three question cards equipped for a duel (article numbers, 0 for an empty slot). Plain value;
// main thread only.
#pragma once

class UcardStatus {
public:
    int getnCard1No() const { return nCard1No; }
    void setnCard1No(int value) { nCard1No = value; }
    int getnCard2No() const { return nCard2No; }
    void setnCard2No(int value) { nCard2No = value; }
    int getnCard3No() const { return nCard3No; }
    void setnCard3No(int value) { nCard3No = value; }

private:
    int nCard1No = 0;
    int nCard2No = 0;
    int nCard3No = 0;
};
