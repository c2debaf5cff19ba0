// The two props equipped for a duel (article numbers, 0 for an empty slot). Plain value; main thread only.
#pragma once

class UpropStatus {
public:
    int getnProp1No() const { return nProp1No; }
    void setnProp1No(int value) { nProp1No = value; }
    int getnProp2No() const { return nProp2No; }
    void setnProp2No(int value) { nProp2No = value; }

private:
    int nProp1No = 0;
    int nProp2No = 0;
};
