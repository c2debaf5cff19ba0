// One shelf of a store as the shelves reply describes it (stars earned, cool-down interval, style).
// Owned by whoever lists the shelves; main thread only.
#pragma once

#include <json/value.h>

#include <string>

class CLShelfData {
public:
    // Fills the record from one shelf element of the shelves reply.
    void initWithJson(const Json::Value& element);

    const std::string& getsCaption() const { return sCaption; }
    void setsCaption(const std::string& value) { sCaption = value; }
    const std::string& getsClassName() const { return sClassName; }
    void setsClassName(const std::string& value) { sClassName = value; }
    const std::string& getsShelfID() const { return sShelfID; }
    void setsShelfID(const std::string& value) { sShelfID = value; }
    const std::string& getsText() const { return sText; }
    void setsText(const std::string& value) { sText = value; }
    int getnInterval() const { return nInterval; }
    void setnInterval(int value) { nInterval = value; }
    int getnStars() const { return nStars; }
    void setnStars(int value) { nStars = value; }
    int getnNomber() const { return nNomber; }
    void setnNomber(int value) { nNomber = value; }
    int getnSortBy() const { return nSortBy; }
    void setnSortBy(int value) { nSortBy = value; }
    int getnStyle() const { return nStyle; }
    void setnStyle(int value) { nStyle = value; }

private:
    std::string sCaption; // "Caption"
    std::string sClassName; // "ClassName"
    std::string sShelfID; // "ID"
    std::string sText; // "Text"
    int nInterval = 0; // "Interval"
    int nStars = 0; // "Stars"
    int nNomber = 0; // "No"
    int nSortBy = 0; // "SortBy"
    int nStyle = 0; // "Style"
};
