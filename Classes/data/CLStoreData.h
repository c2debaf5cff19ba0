// One store of the city as the store list reply describes it. Owned by the scene manager's store list
// (which deletes it on clear); main thread only.
#pragma once

#include <json/value.h>

#include <string>

class CLStoreData {
public:
    // Fills the record from one store element of the store list reply.
    void initWithJson(const Json::Value& element);

    const std::string& getsCaption() const { return sCaption; }
    void setsCaption(const std::string& value) { sCaption = value; }
    const std::string& getsStoreID() const { return sStoreID; }
    void setsStoreID(const std::string& value) { sStoreID = value; }
    const std::string& getsText() const { return sText; }
    void setsText(const std::string& value) { sText = value; }
    bool getbLocked() const { return bLocked; }
    void setbLocked(bool value) { bLocked = value; }
    int getnNomber() const { return nNomber; }
    void setnNomber(int value) { nNomber = value; }
    int getnSortBy() const { return nSortBy; }
    void setnSortBy(int value) { nSortBy = value; }

private:
    std::string sCaption; // "Caption"
    std::string sStoreID; // "ID"
    std::string sText; // "Text"
    bool bLocked = false; // "Locked"
    int nNomber = 0; // "No"
    int nSortBy = 0; // "SortBy"
};
