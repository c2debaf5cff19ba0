// The role equipped for a duel (article number, 0 for none). Plain value; main thread only.
#pragma once

class UroleStatus {
public:
    int getnRoleNo() const { return nRoleNo; }
    void setnRoleNo(int value) { nRoleNo = value; }

private:
    int nRoleNo = 0;
};
